#include "viewer/geometry_option.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "viewer/window_mode.h"

// freeglut takes a size it was not given from memory it never wrote, and an X error or a crash
// follows; so every value it reads is complete. Each repair writes it whole before GLUT reads
// it, so it has no start value to be reset to.
static char repairedGeometry[64];

// Numbers are held at this magnitude while they are read, far beyond anything a window takes,
// so that sums and differences of them never overflow.
constexpr long long heldMagnitude = 1LL << 40;

// What a -geometry value says, read as X reads one; the fields of the parts not read keep what
// they were.
struct GeometryValue {
  // The offsets were given with a minus: they count from the right and bottom of the screen.
  bool xFromRight, yFromBottom;
  long long x, y, width, height;
};

// An optional sign and decimal digits, as X reads every number of a geometry; at is left after
// them. A sign alone reads as 0; nothing at all reads nothing and returns false.
static bool readNumber(const char*& at, long long& value) {
  const char* const start = at;
  const bool negative = *at == '-';
  if (*at == '+' || *at == '-') ++at;
  long long magnitude = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    magnitude = std::min(magnitude * 10 + (*at - '0'), heldMagnitude);
  }
  value = negative ? -magnitude : magnitude;
  return at != start;
}

// One offset, "+x" or "-x", where X reads "-x" as x from the far side and the number after the
// sign may carry a sign of its own ("+-5", "--5").
static bool readOffset(const char*& at, long long& offset, bool& fromFarSide) {
  fromFarSide = *at == '-';
  ++at;
  long long value = 0;
  if (!readNumber(at, value)) return false;
  offset = fromFarSide ? -value : value;
  return true;
}

// [=][width][{xX}height][{+-}x[{+-}y]] and nothing after; a value X cannot read whole gives
// nothing, as XParseGeometry does.
static void readGeometry(const char* text, GeometryValue& geometry) {
  GeometryValue read = geometry;
  const char* at = text;
  if (*at == '=') ++at;
  if (*at != '+' && *at != '-' && *at != 'x') {
    if (!readNumber(at, read.width)) return;
  }
  if (*at == 'x' || *at == 'X') {
    ++at;
    if (!readNumber(at, read.height)) return;
  }
  if (*at == '+' || *at == '-') {
    if (!readOffset(at, read.x, read.xFromRight)) return;
    if (*at == '+' || *at == '-') {
      if (!readOffset(at, read.y, read.yFromBottom)) return;
    }
  }
  if (*at != '\0') return;
  geometry = read;
}

static int windowSide(long long side) {
  return static_cast<int>(std::clamp<long long>(side, 1, largestWindowSide));
}

// GLUT puts a window given an offset from the far side at screen + offset - side, so that offset
// is held where that corner is a coordinate the server takes; one from the near side is the
// corner itself.
static long long windowOffset(long long offset, bool fromFarSide, int side, int screen) {
  const long long shift = fromFarSide ? static_cast<long long>(screen) - side : 0;
  return std::clamp<long long>(offset, leastWindowCoordinate - shift, mostWindowCoordinate - shift);
}

// An offset as X writes it: "+x" from the left or top, "-x" from the right or bottom, where X
// reads "-0" as the right edge itself and "--5" as 5 beyond it.
static int writeOffset(char* out, int room, bool fromFarSide, long long offset) {
  return fromFarSide ? std::snprintf(out, room, "-%lld", -offset)
                     : std::snprintf(out, room, "+%lld", offset);
}

static void repair(const char* value, int screenWidth, int screenHeight) {
  GeometryValue geometry{false,        false,           startWindowX,
                         startWindowY, startWindowSide, startWindowSide};
  readGeometry(value, geometry);
  const int width = windowSide(geometry.width), height = windowSide(geometry.height);
  const int size = std::snprintf(repairedGeometry, sizeof repairedGeometry, "%dx%d", width, height);
  const int x =
      writeOffset(repairedGeometry + size, sizeof repairedGeometry - size, geometry.xFromRight,
                  windowOffset(geometry.x, geometry.xFromRight, width, screenWidth));
  writeOffset(repairedGeometry + size + x, sizeof repairedGeometry - size - x, geometry.yFromBottom,
              windowOffset(geometry.y, geometry.yFromBottom, height, screenHeight));
}

void repairGeometryOption(int argc, char** argv, int screenWidth, int screenHeight) {
  // GLUT reads the last -geometry; a -display's value is never an option of its own. Every
  // -geometry value is pointed at the one repaired from the last.
  const char* last = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-geometry") == 0) {
      last = argv[++i];
      argv[i] = repairedGeometry;
    } else if (std::strcmp(argv[i], "-display") == 0) {
      ++i;
    }
  }
  if (last != nullptr) repair(last, screenWidth, screenHeight);
}
