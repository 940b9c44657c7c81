#include "viewer/frame_pacing.h"

#include <cmath>
#include <cstdint>

#include "viewer/gl.h"
#include "viewer/monotonic_clock.h"
#include "viewer/x11_refresh_rate.h"

std::int64_t refreshPeriod = refreshPeriodAtStart;
int refreshPeriodStale = refreshPeriodStaleAtStart;
int anyFrameStarted = anyFrameStartedAtStart;
std::int64_t lastFrameDeadline = lastFrameDeadlineAtStart;
int frameTimerPending = frameTimerPendingAtStart;
int windowVisible = windowVisibleAtStart;

void resetPacingState() {
  refreshPeriod = refreshPeriodAtStart;
  refreshPeriodStale = refreshPeriodStaleAtStart;
  anyFrameStarted = anyFrameStartedAtStart;
  lastFrameDeadline = lastFrameDeadlineAtStart;
  frameTimerPending = frameTimerPendingAtStart;
  windowVisible = windowVisibleAtStart;
}

// The difference of any two values with later >= earlier fits unsigned.
static std::uint64_t timeBetween(std::int64_t earlier, std::int64_t later) {
  return static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier);
}

std::int64_t timeUntilFrameDue(int anyFrame, std::int64_t previousDeadline, std::int64_t now,
                               std::int64_t period) {
  if (anyFrame == 0 || period <= 0 || now < previousDeadline) return 0;
  const std::uint64_t elapsed = timeBetween(previousDeadline, now);
  if (elapsed >= static_cast<std::uint64_t>(period)) return 0;
  return period - static_cast<std::int64_t>(elapsed);
}

std::int64_t frameDeadline(int anyFrame, std::int64_t previousDeadline, std::int64_t start,
                           std::int64_t period) {
  if (anyFrame == 0 || period <= 0 || start < previousDeadline) return start;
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
  anyFrameStarted = 1;
}

// GLUT's timers count whole milliseconds and may fire up to one early: the wait is rounded up and
// the timer checks the clock again when it fires.
static void armFrameTimer(std::int64_t wait) {
  frameTimerPending = 1;
  glutTimerFunc(static_cast<unsigned int>((wait + 999'999) / 1'000'000), onFrameTimer, 0);
}

void askForFrame() {
  const std::int64_t wait = timeUntilNextFrame();
  if (wait == 0) {
    glutPostRedisplay();
  } else if (frameTimerPending == 0) {
    armFrameTimer(wait);
  }
}

// GLUT sleeps in its event loop, still answering every event, only while no idle callback is
// installed.
void waitForNextFrame() {
  glutIdleFunc(nullptr);
  if (frameTimerPending == 0) armFrameTimer(timeUntilNextFrame());
}

void readRefreshPeriodIfStale() {
  if (monitorsChanged()) refreshPeriodStale = 1;
  if (refreshPeriodStale == 0) return;
  refreshPeriod = refreshPeriodForRate(displayRefreshRate());
  refreshPeriodStale = 0;
}

// The window's place on the screen is asked of the server once the period is next read, not here:
// a window manager's move sends many of these a frame.
void onPosition(int /*x*/, int /*y*/) {
  refreshPeriodStale = 1;
}

void onFrameTimer(int /*value*/) {
  frameTimerPending = 0;
  const std::int64_t wait = timeUntilNextFrame();
  if (wait > 0) {
    armFrameTimer(wait);
    return;
  }
  // A window that cannot be seen gets its idle callback back once it is shown again.
  if (windowVisible == 1) glutIdleFunc(onIdle);
}

void onIdle() {
  readRefreshPeriodIfStale();
  if (frameDueNow()) {
    glutPostRedisplay();
  } else {
    waitForNextFrame();
  }
}

// GLUT draws nothing in a window that cannot be seen, so idle turns there would only post
// redisplays that are never drawn, as fast as the loop can turn. Without an idle callback the
// main loop sleeps until the next event. The scene advances only on drawn frames either way.
void onVisibility(int state) {
  if (state == GLUT_NOT_VISIBLE && windowVisible == 1) {
    windowVisible = 0;
    glutIdleFunc(nullptr);
  } else if (state == GLUT_VISIBLE && windowVisible == 0) {
    windowVisible = 1;
    glutIdleFunc(onIdle);
  }
}
