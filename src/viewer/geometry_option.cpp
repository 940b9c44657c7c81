#include "viewer/geometry_option.h"

#include <cstdio>
#include <cstring>

#include "viewer/window_mode.h"
#include "viewer/x11_geometry.h"

// freeglut takes a size it was not given from memory it never wrote, and an X error or a crash
// follows; so every value it reads is complete. Each repair writes it whole before GLUT reads
// it, so it has no start value to be reset to.
static char repairedGeometry[64];

static int windowSide(int side) {
  if (side < 1) return 1;
  return side > largestWindowSide ? largestWindowSide : side;
}

// An offset as X writes it: "+x" from the left or top, "-x" from the right or bottom, where X
// reads "-0" as the right edge itself and "+-5" as 5 beyond the left one.
static int writeOffset(char* out, int size, bool fromFarSide, int offset) {
  return fromFarSide ? std::snprintf(out, size, "-%lld", -static_cast<long long>(offset))
                     : std::snprintf(out, size, "+%d", offset);
}

static void repair(const char* value) {
  ParsedGeometry geometry{0, startWindowX, startWindowY, startWindowSide, startWindowSide};
  parseGeometry(value, geometry);
  const int size = std::snprintf(repairedGeometry, sizeof repairedGeometry, "%dx%d",
                                 windowSide(geometry.width), windowSide(geometry.height));
  const int x = writeOffset(repairedGeometry + size, sizeof repairedGeometry - size,
                            geometry.parts & geometryXFromRight, geometry.x);
  writeOffset(repairedGeometry + size + x, sizeof repairedGeometry - size - x,
              geometry.parts & geometryYFromBottom, geometry.y);
}

void repairGeometryOption(int argc, char** argv) {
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
  if (last != nullptr) repair(last);
}
