#include "viewer/monitors.h"

#include <cstdint>

// Whether the half-open span of length from start holds value; in 64 bits, so that no
// coordinate overflows.
static bool spans(int start, int length, int value) {
  const std::int64_t offset = static_cast<std::int64_t>(value) - start;
  return offset >= 0 && offset < length;
}

double monitorRateAt(const Monitor* monitors, int count, int x, int y) {
  double holding = 0.0, highest = 0.0;
  for (int i = 0; i < count; ++i) {
    const Monitor& monitor = monitors[i];
    if (monitor.rate > highest) highest = monitor.rate;
    if (spans(monitor.x, monitor.width, x) && spans(monitor.y, monitor.height, y)) {
      holding = monitor.rate;
    }
  }
  return holding > 0.0 ? holding : highest;
}
