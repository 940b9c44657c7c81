#include "viewer/frame_pacing.h"

#include <cmath>
#include <cstdint>

#include "viewer/gl.h"
#include "viewer/monotonic_clock.h"
#include "viewer/window_visibility.h"
#include "viewer/x11_event_wait.h"
#include "viewer/x11_refresh_rate.h"
#include "viewer/x11_window_watch.h"

std::int64_t refreshPeriod = refreshPeriodAtStart;
bool refreshPeriodStale = refreshPeriodStaleAtStart;
bool anyFrameStarted = anyFrameStartedAtStart;
std::int64_t lastFrameDeadline = lastFrameDeadlineAtStart;

void resetPacingState() {
  refreshPeriod = refreshPeriodAtStart;
  refreshPeriodStale = refreshPeriodStaleAtStart;
  anyFrameStarted = anyFrameStartedAtStart;
  lastFrameDeadline = lastFrameDeadlineAtStart;
}

// The difference of any two values with later >= earlier fits unsigned.
static std::uint64_t timeBetween(std::int64_t earlier, std::int64_t later) {
  return static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier);
}

std::int64_t timeUntilFrameDue(bool anyFrame, std::int64_t previousDeadline, std::int64_t now,
                               std::int64_t period) {
  if (!anyFrame || period <= 0 || now < previousDeadline) return 0;
  const std::uint64_t elapsed = timeBetween(previousDeadline, now);
  if (elapsed >= static_cast<std::uint64_t>(period)) return 0;
  return period - static_cast<std::int64_t>(elapsed);
}

std::int64_t waitBeforeNextFrame(bool hidden, bool anyFrame, std::int64_t previousDeadline,
                                 std::int64_t now, std::int64_t period) {
  if (hidden) return waitWithoutDeadline;
  return timeUntilFrameDue(anyFrame, previousDeadline, now, period);
}

std::int64_t frameDeadline(bool anyFrame, std::int64_t previousDeadline, std::int64_t start,
                           std::int64_t period) {
  if (!anyFrame || period <= 0 || start < previousDeadline) return start;
  const std::uint64_t elapsed = timeBetween(previousDeadline, start);
  const std::uint64_t whole = static_cast<std::uint64_t>(period);
  // Due at previousDeadline + period: on time, or late by less than a period.
  if (elapsed >= whole && elapsed - whole < whole) return previousDeadline + period;
  return start;
}

std::int64_t refreshPeriodForRate(double hertz) {
  if (!(hertz >= slowestRefreshRate && hertz <= fastestRefreshRate)) hertz = 60.0;
  return std::llround(1e9 / hertz);
}

static std::int64_t timeUntilNextFrame() {
  return timeUntilFrameDue(anyFrameStarted, lastFrameDeadline, monotonicNanoseconds(),
                           refreshPeriod);
}

bool frameDueNow() {
  return timeUntilNextFrame() == 0;
}

void beginFrame() {
  lastFrameDeadline =
      frameDeadline(anyFrameStarted, lastFrameDeadline, monotonicNanoseconds(), refreshPeriod);
  anyFrameStarted = true;
}

void askForFrame() {
  if (!windowHidden() && frameDueNow()) glutPostRedisplay();
}

void readRefreshPeriodIfStale() {
  if (!refreshPeriodStale) return;
  refreshPeriod = refreshPeriodForRate(displayRefreshRate());
  refreshPeriodStale = false;
}

// The window's place on the screen is asked of the server once the period is next read, not here:
// a window manager's move sends many of these a frame.
void onPosition(int /*x*/, int /*y*/) {
  refreshPeriodStale = true;
}

void onIdle() {
  if (readWindowChanges(onWindowChange)) {
    readMonitorsAgain();
    refreshPeriodStale = true;
  }
  const bool hidden = windowHidden();
  if (!hidden) readRefreshPeriodIfStale();
  const std::int64_t wait = waitBeforeNextFrame(hidden, anyFrameStarted, lastFrameDeadline,
                                                monotonicNanoseconds(), refreshPeriod);
  if (wait == 0) {
    glutPostRedisplay();
  } else {
    waitForEvents(wait);
  }
}

void onVisibility(int state) {
  glutReportsVisible = state != GLUT_NOT_VISIBLE;
}
