/*
 * Looks up refresh rates for window centres in small hand-made monitor tables. A monitor holds a
 * point from its origin up to, but not including, origin plus size. Where no monitor holds the
 * point, or the one that does has no rate, the highest rate in the table is expected.
 */
#include "viewer/monitors.h"

#include <gtest/gtest.h>

namespace {

TEST(Monitors, TheRateOfTheMonitorThatHoldsTheWindowsCentre) {
  // Two monitors side by side, as the two-monitor server of a trial: 1920 by 1080 at 60.02 Hz
  // and 2560 by 1440 at 85 Hz to its right, and a third without timings below the first.
  const Monitor monitors[] = {
      {0, 0, 1920, 1080, 60.02},
      {1920, 0, 2560, 1440, 85.0},
      {0, 1080, 1920, 1080, 0.0},
  };
  struct Case {
    int x, y;
    double rate;
    const char* why;
  };
  // The second monitor starts at x 1920 and is 2560 wide, so 4479 is its last column and 4480 is
  // already outside.
  const Case cases[] = {
      {960, 540, 60.02, "on the first"},
      {1919, 1079, 60.02, "the first's last pixel"},
      {1920, 0, 85.0, "the second's first pixel: moved across"},
      {4479, 1439, 85.0, "the second's last pixel"},
      {4480, 100, 85.0, "beyond every monitor: the highest rate"},
      {-1, -1, 85.0, "before every monitor: the highest rate"},
      {960, 1500, 85.0, "on a monitor that reports no rate: the highest"},
      {2000, 1200, 85.0, "below the first, on the second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(monitorRateAt(monitors, 3, c.x, c.y), c.rate);
  }
}

TEST(Monitors, NoRateWhereNoMonitorReportsOne) {
  const Monitor timingless[] = {{0, 0, 1280, 1024, 0.0}};
  EXPECT_EQ(monitorRateAt(timingless, 1, 10, 10), 0.0) << "Xvfb's own mode";
  EXPECT_EQ(monitorRateAt(nullptr, 0, 10, 10), 0.0) << "no monitor at all";
}

TEST(Monitors, CoordinatesAtTheEndsOfTheRangeDoNotOverflow) {
  const Monitor far[] = {{32000, 32000, 767, 767, 75.0}, {-32768, -32768, 100, 100, 50.0}};
  EXPECT_EQ(monitorRateAt(far, 2, 32766, 32766), 75.0);
  EXPECT_EQ(monitorRateAt(far, 2, -32768, -32768), 50.0);
  // 2147483647 - (-32768) does not fit a 32-bit int, so taking the origin from the point in int
  // would overflow.
  EXPECT_EQ(monitorRateAt(far, 2, 2147483647, -2147483647 - 1), 75.0) << "held by neither";
}

}  // namespace
