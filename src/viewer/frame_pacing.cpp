#include "viewer/frame_pacing.h"

#include <cmath>

#include "viewer/gl.h"
#include "viewer/monotonic_clock.h"
#include "viewer/x11_refresh_rate.h"

std::int64_t refreshPeriod = refreshPeriodAtStart;
int refreshPeriodStale = refreshPeriodStaleAtStart;
int anyFrameStarted = anyFrameStartedAtStart;
std::int64_t lastFrameStart = lastFrameStartAtStart;
int frameTimerPending = frameTimerPendingAtStart;
int windowVisible = windowVisibleAtStart;

void resetPacingState() {
  refreshPeriod = refreshPeriodAtStart;
  refreshPeriodStale = refreshPeriodStaleAtStart;
  anyFrameStarted = anyFrameStartedAtStart;
  lastFrameStart = lastFrameStartAtStart;
  frameTimerPending = frameTimerPendingAtStart;
  windowVisible = windowVisibleAtStart;
}

std::int64_t timeUntilFrameDue(int anyFrame, std::int64_t previousStart, std::int64_t now,
                               std::int64_t period) {
  if (anyFrame == 0 || period <= 0 || now < previousStart) return 0;
  // The difference of any two values with now >= previousStart fits unsigned.
  const std::uint64_t elapsed =
      static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(previousStart);
  if (elapsed >= static_cast<std::uint64_t>(period)) return 0;
  return period - static_cast<std::int64_t>(elapsed);
}

std::int64_t refreshPeriodForRate(double hertz) {
  if (!(hertz >= 1.0) || !std::isfinite(hertz)) hertz = 60.0;
  return std::llround(1e9 / hertz);
}

static std::int64_t timeUntilNextFrame() {
  return timeUntilFrameDue(anyFrameStarted, lastFrameStart, monotonicNanoseconds(), refreshPeriod);
}

bool frameDueNow() {
  return timeUntilNextFrame() == 0;
}

void beginFrame() {
  anyFrameStarted = 1;
  lastFrameStart = monotonicNanoseconds();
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
  if (refreshPeriodStale == 0) return;
  refreshPeriod = refreshPeriodForRate(displayRefreshRate());
  refreshPeriodStale = 0;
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
