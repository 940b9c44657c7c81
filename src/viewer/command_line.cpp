#include "viewer/command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "scene/scene.h"
#include "viewer/escaped_text.h"

static bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

CountReading readCount(const char* argument, int& count) {
  const char* at = argument;
  while (isSpace(*at)) ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  if (*at < '0' || *at > '9') return CountReading::absent;
  // Magnitudes up to 2^31 are tracked exactly; anything past that is out of range either way.
  const std::int64_t limit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    if (magnitude <= limit) magnitude = magnitude * 10 + (*at - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) return CountReading::outOfRange;
  count = static_cast<int>(value);
  return CountReading::read;
}

std::string usageLine(const char* programName) {
  return escapedText(programName) + " [points] [clumps]\n";
}

static bool readNamedCount(const char* argument, int& count, const char* name, char* refusal,
                           int refusalSize) {
  if (readCount(argument, count) != CountReading::outOfRange) return true;
  // A long argument is quoted in part, so that the message always ends with the range.
  bool cut = false;
  const std::string shown = shownText(argument, 40, cut);
  std::snprintf(refusal, static_cast<std::size_t>(refusalSize),
                "vortelle: the %s \"%s%s\" is outside the range of a 32-bit integer (%d to %d)",
                name, shown.c_str(), cut ? "..." : "", INT32_MIN, INT32_MAX);
  return false;
}

CommandLineAction readCommandLine(int argc, char** argv, char* refusal, int refusalSize) {
  if (argc == 2 && std::strcmp(argv[1], "-h") == 0) return CommandLineAction::usage;
  if (argc == 2 || argc == 3) {
    if (!readNamedCount(argv[1], pointsPerClump, "point count", refusal, refusalSize)) {
      return CommandLineAction::refuse;
    }
  }
  if (argc == 3) {
    if (!readNamedCount(argv[2], clumpCount, "clump count", refusal, refusalSize)) {
      return CommandLineAction::refuse;
    }
  }
  return CommandLineAction::run;
}
