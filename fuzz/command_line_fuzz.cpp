// Feeds arbitrary command lines through what start-up does with them: the program's own reading
// of the arguments, then the allocation of a scene of the counts they give, then its seeding in a
// window of any extent, as the keys 1 to 9 later seed in whatever size the window has.
//
// Input layout: the window width and height as two little-endian signed 32-bit integers (bytes
// missing from a short input count as zero), then the arguments after the program name, each
// ended by a NUL byte; a last argument without its NUL counts too. So "\0" is one empty argument
// and nothing at all is no argument.
//
// Besides what the sanitizers see, every input is checked against a plain reading of the
// arguments with strtoll, and every seeded scene against the bounds seeding promises.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "scene/seeding.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_extents.h"
#include "scene/seeding_passes.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "viewer/command_line.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "command_line_fuzz: %s\n", what);
  std::abort();
}

void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

// The most this harness lets one input allocate and seed. The program itself takes any scene the
// machine can hold; the fuzzer has to get through thousands of inputs a second.
const std::size_t storageCap = std::size_t{4} << 20;
const double attemptBudget = 1 << 19;

struct Reading {
  CountReading reading;
  int value;
};

// What "%d" is meant to read, from the C library's own conversion.
Reading referenceReading(const char* argument) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(argument, &end, 10);
  if (end == argument) return {CountReading::absent, 0};
  if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) {
    return {CountReading::outOfRange, 0};
  }
  return {CountReading::read, static_cast<int>(value)};
}

void checkSeededScene(int width, int height) {
  const double halfWidth = (width - 1) / 2, halfHeight = (height - 1) / 2;
  const double radius = acceptanceRadius(width, height);
  for (int c = 0; c < clumpCount; ++c) {
    const Body& clump = clumps[c];
    for (int axis = 0; axis < 3; ++axis) {
      require(clump.position[axis] == std::trunc(clump.position[axis]), "clump off whole units");
      require(clump.velocity[axis] == 0.0f && clump.pull[axis] == 0.0f, "clump not at rest");
    }
    require(std::fabs(clump.position[0]) <= halfWidth && std::fabs(clump.position[2]) <= halfWidth,
            "clump beyond the width");
    require(std::fabs(clump.position[1]) <= halfHeight, "clump beyond the height");
    require(clump.mass == clumpMass, "clump mass");
    for (int p = 0; p < pointsPerClump; ++p) {
      const Body& point = clumpPoints[c][p];
      for (int axis = 0; axis < 3; ++axis) {
        require(std::isfinite(point.position[axis]) && std::isfinite(point.velocity[axis]),
                "point not finite");
        require(point.pull[axis] == 0.0f, "point pull");
      }
      // Seeding compares the distance rounded to float, so the planar one is rounded alike.
      const double dx = static_cast<double>(point.position[0]) - clump.position[0];
      const double dy = static_cast<double>(point.position[1]) - clump.position[1];
      require(static_cast<float>(std::sqrt(dx * dx + dy * dy)) <= radius,
              "point beyond the acceptance radius");
      require(point.velocity[2] == 0.0f && point.mass == pointMass, "point velocity z or mass");
    }
  }
}

std::int32_t readExtent(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (at + i < size) bits |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  }
  return static_cast<std::int32_t>(bits);
}

// One input, decoded as the layout at the top of this file says.
struct FuzzInput {
  int width, height;
  // Everything after the program's name.
  std::vector<std::string> arguments;
};

FuzzInput decodeInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input{readExtent(data, size, 0), readExtent(data, size, 4), {}};
  if (size <= 8) return input;
  std::string argument;
  for (std::size_t i = 8; i < size; ++i) {
    if (data[i] == 0) {
      input.arguments.push_back(argument);
      argument.clear();
    } else {
      argument += static_cast<char>(data[i]);
    }
  }
  if (data[size - 1] != 0) input.arguments.push_back(argument);
  return input;
}

// Every argument alone, through readCount and through strtoll.
void checkEachReading(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    int value = -7;
    const CountReading reading = readCount(argv[i], value);
    const Reading expected = referenceReading(argv[i]);
    require(reading == expected.reading, "readCount disagrees with strtoll on the kind");
    require(value == (reading == CountReading::read ? expected.value : -7),
            "readCount disagrees with strtoll on the value, or wrote without reading");
  }
}

// The whole command line through readCommandLine, against what the reference reading says it must
// give. True when the program would go on to lay out a scene.
bool checkCommandLine(int argc, char** argv) {
  CommandLineAction action = CommandLineAction::run;
  int points = pointsPerClumpAtStart, clumpsWanted = clumpCountAtStart;
  if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
    action = CommandLineAction::usage;
  } else if (argc == 2 || argc == 3) {
    for (int i = 1; i < argc && action == CommandLineAction::run; ++i) {
      const Reading reading = referenceReading(argv[i]);
      if (reading.reading == CountReading::outOfRange) action = CommandLineAction::refuse;
      if (reading.reading == CountReading::read) (i == 1 ? points : clumpsWanted) = reading.value;
    }
  }

  std::vector<char> refusal(256, '\x7f');
  const CommandLineAction got =
      readCommandLine(argc, argv, refusal.data(), static_cast<int>(refusal.size()));
  require(got == action, "readCommandLine chose another action");
  if (got == CommandLineAction::refuse) {
    require(std::memchr(refusal.data(), '\0', refusal.size()) != nullptr, "refusal not ended");
    require(std::strncmp(refusal.data(), "vortelle: the ", 14) == 0, "refusal text");
    // Whatever the argument holds, the line reaches the terminal with no control byte in it and
    // still ends with the range.
    const std::string line = refusal.data();
    for (std::size_t i = 0; i < line.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(line[i]);
      require(byte >= 0x20 && byte != 0x7f, "control byte in the refusal");
      require(
          !(byte == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 0xa0),
          "C1 control in the refusal");
    }
    const std::string ending = "(-2147483648 to 2147483647)";
    require(line.size() > ending.size() &&
                line.compare(line.size() - ending.size(), ending.size(), ending) == 0,
            "refusal cut before the range");
    return false;
  }
  if (got == CommandLineAction::usage) return false;
  require(pointsPerClump == points && clumpCount == clumpsWanted, "counts read wrongly");
  return true;
}

// The scene of the counts read, allocated and seeded in a window width by height, against the
// size and the limit and against the bounds of seeding.
void checkScene(int width, int height) {
  const std::size_t bytes = sceneStorageBytes(clumpCount, pointsPerClump);
  const double clumpTotal = clumpCount > 0 ? clumpCount : 0;
  const double pointTotal = clumpTotal * (pointsPerClump > 0 ? pointsPerClump : 0);
  // The extents only for a scene the harness may hold: for far larger counts in a window larger
  // than any screen, choosing them takes about as long as seeding would.
  int seedWidth = 0, seedHeight = 0;
  double attempts = 0;
  if (pointTotal * sizeof(Body) <= storageCap) {
    seedingExtents(width, height, clumpCount, pointsPerClump, seedWidth, seedHeight);
    // Long narrow extents make a point's attempts enormous (a radius of 1 against offsets of up
    // to 32767), which is why the harness has to look before it seeds.
    attempts = clumpTotal +
               (pointTotal > 0 ? pointTotal * attemptsPerPointBound(seedWidth, seedHeight) : 0);
  }
  // Too costly a seeding is refused through the program's own refusal: the limit is set just
  // below the scene's size.
  std::size_t limit = storageCap;
  if (attempts > attemptBudget && bytes > 0 && bytes - 1 < limit) limit = bytes - 1;
  sceneStorageLimit = limit;

  // A refusal puts both counts back, so what was asked for is read first.
  const int requested = clumpCount, requestedPoints = pointsPerClump;
  const bool held = allocateScene();
  const bool fits = (bytes != 0 || requested <= 0 || requestedPoints <= 0) && bytes <= limit;
  require(held == fits, "allocateScene disagrees with the size and the limit");
  if (!held) {
    // The previous scene, none, stays.
    require(clumpCount == 0 && pointsPerClump == 0 && clumps == nullptr && clumpPoints == nullptr,
            "refusal kept a count");
    return;
  }
  require(clumpCount == requested, "allocation changed the clump count");
  windowWidth = width;
  windowHeight = height;
  seedScene();
  checkSeededScene(seedWidth, seedHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input starts from the state of a fresh process.
  resetScene();
  require(clumps == nullptr && clumpPoints == nullptr, "no clumps still hold storage");
  FuzzInput input = decodeInput(data, size);
  std::vector<char*> argv{const_cast<char*>("vortelle")};
  for (std::string& argument : input.arguments) argv.push_back(&argument[0]);
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);

  checkEachReading(argc, argv.data());
  if (checkCommandLine(argc, argv.data())) checkScene(input.width, input.height);
  resetScene();
  return 0;
}
