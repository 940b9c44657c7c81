#include "viewer/frame_pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "shared/named_cases.h"
#include "shared/scene_fixture.h"
#include "viewer/frame.h"
#include "viewer/gl.h"
#include "viewer/input.h"
#include "viewer/window_mode.h"
#include "viewer/window_visibility.h"
#include "viewer/x11_event_wait.h"
#include "viewer/x11_window_watch.h"
#include "viewer_fixture.h"
#include "x11_recorder.h"

namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t period = refreshPeriodAtStart;  // 60 Hz
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();

TEST(FramePacing, WaitsOnlyWhileTheNextFrameIsNotYetDue) {
  struct Case {
    bool anyFrame;
    std::int64_t previousStart, now, period, wait;
    const char* why;
  };
  const Case cases[] = {
      {false, 0, 0, period, 0, "the first frame is due at once"},
      {false, 5 * ms, 0, period, 0, "the first frame, whatever the clock reads"},
      {true, 0, 0, period, period, "a frame just started: a whole period to wait"},
      {true, 0, 5 * ms, period, period - 5 * ms, "not yet due: the rest of the period"},
      {true, 0, period - 1, period, 1, "one nanosecond early"},
      {true, 0, period, period, 0, "due exactly one period after the previous start"},
      {true, 0, 100 * ms, period, 0, "a frame longer than a period: no wait at all"},
      {true, 1000 * ms, 1000 * ms - 1, period, 0, "a clock read earlier than the start: due"},
      {true, 0, 1, 0, 0, "a period of 0: unpaced"},
      {true, 0, 1, -period, 0, "a negative period: unpaced"},
      {true, least, most, period, 0, "the widest difference does not overflow"},
      {true, most, least, period, 0, "the widest negative difference does not wait"},
      {true, most - 1, most, period, period - 1, "near the end of the clock's range"},
      {true, -3 * ms, -1 * ms, period, period - 2 * ms, "negative readings are readings too"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::int64_t wait = timeUntilFrameDue(c.anyFrame, c.previousStart, c.now, c.period);
    EXPECT_EQ(wait, c.wait);
    EXPECT_GE(wait, 0);
    EXPECT_LE(wait, std::max<std::int64_t>(c.period, 0));
  }
}

TEST(FramePacing, TheWaitEndsAtTheDeadlineOrNeverWhileHidden) {
  struct Case {
    bool hidden, anyFrame;
    std::int64_t previousDeadline, now, wait;
    const char* why;
  };
  const Case cases[] = {
      {false, false, 0, 0, 0, "the first frame: drawn at once"},
      {false, true, 0, 5 * ms, period - 5 * ms, "shown: until the deadline"},
      {false, true, 0, period, 0, "shown and due: no wait"},
      {true, true, 0, 5 * ms, waitWithoutDeadline, "hidden: until an event"},
      {true, true, 0, 100 * ms, waitWithoutDeadline, "hidden and long overdue: still none"},
      {true, false, 0, 0, waitWithoutDeadline, "hidden before any frame"},
      {false, true, 1000 * ms, 0, 0, "a clock read before the deadline: due"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(waitBeforeNextFrame(c.hidden, c.anyFrame, c.previousDeadline, c.now, period), c.wait);
  }
}

TEST(FramePacing, DeadlinesKeepToTheScheduleUnlessAFrameIsAPeriodLate) {
  struct Case {
    bool anyFrame;
    std::int64_t previousDeadline, start, period, deadline;
    const char* why;
  };
  constexpr std::int64_t d = 1000 * ms;  // the previous frame's deadline
  const Case cases[] = {
      {false, 0, 5 * ms, period, 5 * ms, "the first frame starts the schedule"},
      {true, d, d + period, period, d + period, "on time"},
      {true, d, d + period + 1 * ms, period, d + period,
       "late by a millisecond (a late wake-up): the next one comes that much sooner"},
      {true, d, d + 2 * period - 1, period, d + period, "late by just under a period"},
      {true, d, d + 2 * period, period, d + 2 * period, "late by a whole period: from now on"},
      {true, d, d + 5 * period + 3 * ms, period, d + 5 * period + 3 * ms,
       "late by several periods (a slow frame): from now on, no burst to catch up"},
      {true, d, d + 100'000 * ms, period, d + 100'000 * ms,
       "a clock that jumps ahead (a stopped process): from now on"},
      {true, d, d - 3 * ms, period, d - 3 * ms, "a clock that jumps back: from now on"},
      {true, d, d + 3 * ms, period, d + 3 * ms, "drawn before it was due: from its start"},
      {true, d, d + period, 4'166'667, d + period,
       "the period shrank (a faster mode): late by more than the new period, from now on"},
      {true, d, d + 7 * ms, 4'166'667, d + 4'166'667,
       "the new, shorter period: late by less than it, on the schedule"},
      {true, d, d + 5 * ms, 0, d + 5 * ms, "unpaced: every frame its own start"},
      {true, least, most, period, most, "the widest difference does not overflow"},
      {true, most, least, period, least, "the widest negative difference"},
      {true, most - period - 1, most, period, most - 1, "near the end of the clock's range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::int64_t deadline = frameDeadline(c.anyFrame, c.previousDeadline, c.start, c.period);
    EXPECT_EQ(deadline, c.deadline);
    // Never after the start, and never more than a period before it.
    EXPECT_LE(deadline, c.start);
    if (c.period > 0) {
      EXPECT_LT(static_cast<std::uint64_t>(c.start) - static_cast<std::uint64_t>(deadline),
                static_cast<std::uint64_t>(c.period));
    }
  }
}

TEST(FramePacing, PeriodOfTheReportedRateOr60Hertz) {
  struct Case {
    double hertz;
    std::int64_t period;
    const char* why;
  };
  const Case cases[] = {
      {60.0, 16'666'667, "60 Hz"},
      {59.94, 16'683'350, "a television rate"},
      {144.0, 6'944'444, "a fast monitor"},
      {240.0, 4'166'667, "the fastest monitors in common use"},
      {10.0, 100'000'000, "the slowest rate taken"},
      {1000.0, 1'000'000, "the fastest rate taken, one millisecond"},
      {0.0, 16'666'667, "no rate reported, as Xvfb"},
      {9.99, 16'666'667, "below 10 Hz: not a display's"},
      {1000.5, 16'666'667, "faster than any display known"},
      {4294967295.0, 16'666'667, "a mode that reports nonsense"},
      {-60.0, 16'666'667, "negative"},
      {std::nan(""), 16'666'667, "not a number"},
      {INFINITY, 16'666'667, "infinite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(refreshPeriodForRate(c.hertz), c.period);
  }
}

// The callbacks with a clock that stands still unless the test moves it. Base is the gtest
// fixture it extends, for tests run once per table row.
template <class Base = testing::Test>
class PacedFixture : public ViewerFixture<Base> {
 protected:
  void SetUp() override {
    ViewerFixture<Base>::SetUp();
    recordedClockStep = 0;
    // No clumps: a frame is the 18 calls around an empty batch of lines.
    setUpScene(0, 0, 512, 512, 1);
  }
  std::vector<std::string> at(std::int64_t time, void (*callback)()) {
    recordedClock = time;
    glCalls.clear();
    callback();
    return glCalls;
  }
  using Calls = std::vector<std::string>;
};
using Paced = PacedFixture<>;

std::string waitFor(std::int64_t nanoseconds) {
  return "waitForEvents(" + std::to_string(nanoseconds) + ")";
}
const std::string waitForAnEvent = "waitForEvents(none)";

TEST_F(Paced, TheIdleCallbackSleepsUntilTheDeadlineThenDrawsTheSameFrame) {
  const Calls first = at(0, onDisplay);
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first.back(), "glutSwapBuffers()");
  // The window is first asked for its rate once shown; then the idle callback sleeps for the
  // rest of the period, to the nanosecond.
  EXPECT_EQ(at(1 * ms, onIdle), (Calls{"displayRefreshRate()", waitFor(period - 1 * ms)}));
  // Woken early by an event: it sleeps again, for what is left.
  EXPECT_EQ(at(10 * ms, onIdle), Calls{waitFor(period - 10 * ms)});
  EXPECT_EQ(at(period, onIdle), Calls{"glutPostRedisplay()"});
  // The frame at the deadline makes exactly the calls of the first.
  EXPECT_EQ(at(period + 1, onDisplay), first);
}

TEST_F(Paced, ARedisplayOfGlutsOwnBeforeTheDeadlineDrawsNothing) {
  at(0, onDisplay);
  const std::uint64_t scene = hashScene();
  // An expose or a resize at 5 ms: no frame, no tick; the frame comes at the deadline instead.
  EXPECT_EQ(at(5 * ms, onDisplay), Calls{});
  EXPECT_EQ(hashScene(), scene);
  EXPECT_EQ(at(6 * ms, onIdle), (Calls{"displayRefreshRate()", waitFor(period - 6 * ms)}));
  EXPECT_EQ(at(period, onDisplay).size(), 18u);
}

TEST_F(Paced, AFrameLongerThanAPeriodIsFollowedAtOnce) {
  at(0, onDisplay);
  EXPECT_EQ(at(70 * ms, onIdle), (Calls{"displayRefreshRate()", "glutPostRedisplay()"}));
  EXPECT_EQ(at(70 * ms, onDisplay).size(), 18u);
}

TEST_F(Paced, AReadingFarFromTheScheduleKeepsTheFramesComing) {
  // A frame never waits on a deadline that a reading before it puts further away than a period,
  // nor catches up on one long past.
  at(1000 * ms, onDisplay);
  EXPECT_EQ(at(400 * ms, onIdle), (Calls{"displayRefreshRate()", "glutPostRedisplay()"}));
  EXPECT_EQ(at(400 * ms, onDisplay).size(), 18u);
  EXPECT_EQ(at(400 * ms + 1 * ms, onIdle), Calls{waitFor(period - 1 * ms)});
  EXPECT_EQ(at(3'600'000 * ms, onIdle), Calls{"glutPostRedisplay()"});
  EXPECT_EQ(at(3'600'000 * ms, onDisplay).size(), 18u);
  EXPECT_EQ(at(3'600'000 * ms, onIdle), Calls{waitFor(period)});
}

TEST_F(Paced, PointerEventsAskForTheNextFrameDueAndNoSooner) {
  // Before any frame, and once a period has passed, the redraw is asked for at once.
  EXPECT_EQ(at(0, [] { onMotion(10, 20); }), Calls{"glutPostRedisplay()"});
  at(0, onDisplay);
  glCalls.clear();
  // A drag's events a millisecond apart: no redraw before the deadline, which the idle
  // callback's wait keeps.
  for (int i = 1; i <= 10; ++i) {
    recordedClock = i * ms;
    onMotion(10 + i, 20);
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10 + i, 20);
  }
  EXPECT_EQ(glCalls, Calls{});
  // The view follows the pointer in the frame that comes.
  EXPECT_EQ(rotationY, 20);
  EXPECT_EQ(at(period, [] { onMotion(30, 20); }), Calls{"glutPostRedisplay()"});
}

TEST_F(Paced, TheDisplaysRateIsReadOnceShownAndAgainAfterEveryResizeMoveOrChange) {
  refreshRateAnswer = 144.0;
  at(0, onDisplay);
  EXPECT_EQ(at(1 * ms, onIdle), (Calls{"displayRefreshRate()", waitFor(6'944'444 - 1 * ms)}));
  EXPECT_EQ(refreshPeriod, 6'944'444);
  EXPECT_EQ(at(2 * ms, onIdle), Calls{waitFor(6'944'444 - 2 * ms)}) << "read once";
  // Full screen on a monitor that reports no rate.
  refreshRateAnswer = 0.0;
  onReshape(1280, 1024);
  EXPECT_EQ(at(3 * ms, onIdle).front(), "displayRefreshRate()");
  EXPECT_EQ(refreshPeriod, period);
  // Moved onto another monitor, without a resize.
  refreshRateAnswer = 75.0;
  onPosition(1300, 10);
  EXPECT_EQ(at(4 * ms, onIdle).front(), "displayRefreshRate()");
  EXPECT_EQ(refreshPeriod, 13'333'333);
  // RandR reports another mode on the monitor; nothing else changed. The monitors are read again
  // only when the own connection's reader saw a report come.
  refreshRateAnswer = 240.0;
  EXPECT_EQ(at(5 * ms, onIdle), Calls{waitFor(13'333'333 - 5 * ms)}) << "no report came";
  randrCameAnswer = true;
  EXPECT_EQ(at(5 * ms, onIdle),
            (Calls{"readMonitorsAgain()", "displayRefreshRate()", "glutPostRedisplay()"}));
  EXPECT_EQ(refreshPeriod, 4'166'667);
  EXPECT_EQ(at(6 * ms, onIdle), Calls{"glutPostRedisplay()"}) << "one change, one reading";
}

TEST_F(Paced, ANewPeriodCountsFromTheLatestFrameWithoutABurst) {
  at(0, onDisplay);
  at(1 * ms, onIdle);
  // Switched from 60 to 240 Hz while the loop sleeps: seen when it wakes. The frame due then is
  // drawn, and the next one is a new period after it, not at once to make up for the frames the
  // old period did not draw.
  refreshRateAnswer = 240.0;
  randrCameAnswer = true;
  EXPECT_EQ(at(period, onIdle),
            (Calls{"readMonitorsAgain()", "displayRefreshRate()", "glutPostRedisplay()"}));
  EXPECT_EQ(at(period, onDisplay).size(), 18u);
  EXPECT_EQ(at(period + 1 * ms, onIdle), Calls{waitFor(4'166'667 - 1 * ms)});
  EXPECT_EQ(at(period + 4'166'667, onIdle), Calls{"glutPostRedisplay()"});
  EXPECT_EQ(at(period + 4'166'667, onDisplay).size(), 18u);
  // Back to 30 Hz: the whole of the longer period is waited.
  refreshRateAnswer = 30.0;
  randrCameAnswer = true;
  EXPECT_EQ(at(period + 4'166'667 + 1 * ms, onIdle),
            (Calls{"readMonitorsAgain()", "displayRefreshRate()", waitFor(33'333'333 - 1 * ms)}));
}

TEST_F(Paced, AWindowThatCannotBeSeenSleepsUntilAnEvent) {
  at(0, onDisplay);
  at(1 * ms, onIdle);
  onVisibility(GLUT_NOT_VISIBLE);
  // The frame is due but the window hidden: no redraw, a wait with no deadline, and the same
  // again for every event that wakes it; pointer events ask for nothing either.
  EXPECT_EQ(at(period, onIdle), Calls{waitForAnEvent});
  EXPECT_EQ(at(10 * period, onIdle), Calls{waitForAnEvent});
  EXPECT_EQ(at(10 * period, [] { onMotion(1, 1); }), Calls{});
  onVisibility(GLUT_VISIBLE);
  EXPECT_EQ(at(10 * period, onIdle), Calls{"glutPostRedisplay()"});
}

// GLUT's main loop as far as the pacing sees it, on the recorder's clock: input events first,
// then a posted redisplay, then the idle callback, whose wait ends at its timeout or at the next
// input event. A drawn frame takes frameCost. Returns the frames drawn in one second.
int framesInASecond(std::int64_t frameCost, std::int64_t motionEvery, double hertz) {
  refreshRateAnswer = hertz;
  std::int64_t now = 0, nextMotion = motionEvery > 0 ? 0 : most;
  bool redisplay = false;
  int frames = 0, x = 0;
  std::int64_t wait = 0;
  const auto follow = [&] {
    for (const std::string& call : glCalls) {
      long long nanoseconds = 0;
      if (call == "glutPostRedisplay()") redisplay = true;
      if (call == waitForAnEvent) wait = most;
      if (std::sscanf(call.c_str(), "waitForEvents(%lld", &nanoseconds) == 1) wait = nanoseconds;
    }
    glCalls.clear();
  };
  while (now < 1000 * ms) {
    recordedClock = now;
    if (now >= nextMotion) {
      onMotion(++x, 0);
      nextMotion += motionEvery;
      follow();
    }
    if (redisplay) {
      redisplay = false;
      onDisplay();
      if (!glCalls.empty() && glCalls.back() == "glutSwapBuffers()") {
        ++frames;
        now += frameCost;
      }
      follow();
    }
    recordedClock = now;
    wait = 0;
    onIdle();
    follow();
    if (wait == most && nextMotion == most) break;  // nothing would ever wake the loop
    now = std::max(now + 10'000, std::min(wait == most ? most : now + wait, nextMotion));
  }
  return frames;
}

struct LoopCase {
  std::int64_t frameCost, motionEvery;
  double hertz;
  int least, most;
  const char* why;
};
void PrintTo(const LoopCase& c, std::ostream* out) {
  *out << c.why;
}

// The schedule holds the display's rate however the events wake the wait.
const LoopCase loopCases[] = {
    {1 * ms, 0, 0.0, 59, 60, "cheap frames: the refresh rate"},
    {1 * ms, 2 * ms, 0.0, 59, 60, "a drag at 500 events a second does not speed it up"},
    {1 * ms, 0, 30.0, 30, 30, "at 30 Hz"},
    {1 * ms, 0, 144.0, 143, 144, "at 144 Hz"},
    {1 * ms, 0, 240.0, 239, 240, "at 240 Hz"},
    {1 * ms, 1 * ms, 240.0, 239, 240, "at 240 Hz with a drag"},
    {30 * ms, 0, 0.0, 33, 34, "frames longer than a period: one after the other"},
    {30 * ms, 1 * ms, 0.0, 33, 34, "the same with a drag"},
    {5 * ms, 0, 240.0, 200, 200, "a little longer than a period at 240 Hz: no wait added"},
};

// One simulated second per test, each from the state the process starts with.
class SimulatedLoop : public PacedFixture<testing::TestWithParam<LoopCase>> {};
INSTANTIATE_TEST_SUITE_P(Paced, SimulatedLoop, testing::ValuesIn(loopCases), NameFromWhy());

TEST_P(SimulatedLoop, DrawsAtMostOneFrameAPeriodAndNeverStalls) {
  const LoopCase& c = GetParam();
  const int frames = framesInASecond(c.frameCost, c.motionEvery, c.hertz);
  EXPECT_GE(frames, c.least);
  EXPECT_LE(frames, c.most);
}

using Change = WindowChange;
constexpr int hiddenByGlut = -1;  // in a sequence of reports: GLUT's report of a hidden window

struct VisibilityCase {
  std::vector<int> reports;  // a WindowChange, or hiddenByGlut
  bool hidden, hiddenAfterAnExpose;
  const char* why;
};
void PrintTo(const VisibilityCase& c, std::ostream* out) {
  *out << c.why;
}

int as(Change change) {
  return static_cast<int>(change);
}

// An expose that GLUT draws shows that GLUT counts the window visible, and leaves the window
// manager's marks as they were.
const VisibilityCase visibilityCases[] = {
    {{}, false, false, "a window that start-up has just shown"},
    {{as(Change::iconic), as(Change::hidden)},
     true,
     true,
     "minimised and kept mapped, as mutter does"},
    {{as(Change::iconic)}, true, true, "WM_STATE IconicState alone"},
    {{as(Change::hidden)}, true, true, "_NET_WM_STATE_HIDDEN alone"},
    {{as(Change::iconic), as(Change::hidden), as(Change::notIconic), as(Change::notHidden)},
     false,
     false,
     "restored"},
    {{as(Change::iconic), as(Change::hidden), as(Change::notIconic)}, true, true, "half restored"},
    {{as(Change::iconic), as(Change::mapped)},
     false,
     false,
     "mapped again with a stale IconicState, as with no window manager to change it"},
    {{as(Change::mapped), as(Change::iconic)}, true, true, "marked iconic after the map"},
    {{hiddenByGlut, as(Change::mapped)}, true, false, "GLUT's report of an unmapped window stands"},
    {{as(Change::resized)}, false, false, "a resize alone"},
};

// One sequence of reports per test, each from a window that start-up has just shown.
class HiddenWhile : public PacedFixture<testing::TestWithParam<VisibilityCase>> {};
INSTANTIATE_TEST_SUITE_P(FramePacing, HiddenWhile, testing::ValuesIn(visibilityCases),
                         NameFromWhy());

TEST_P(HiddenWhile, Reports) {
  const VisibilityCase& c = GetParam();
  at(0, onDisplay);
  for (const int report : c.reports) {
    if (report == hiddenByGlut) {
      onVisibility(GLUT_NOT_VISIBLE);
    } else {
      windowChangesAnswer.push_back(static_cast<Change>(report));
    }
  }
  const Calls calls = at(period, onIdle);
  EXPECT_EQ(windowHidden(), c.hidden);
  EXPECT_EQ(calls.back(), c.hidden ? waitForAnEvent : "glutPostRedisplay()");
  at(period, onDisplay);
  EXPECT_EQ(windowHidden(), c.hiddenAfterAnExpose);
}

TEST_F(Paced, AWindowDestroyedByAnotherClientEndsTheProgramWithStatus0) {
  at(0, onDisplay);
  windowChangesAnswer = {Change::destroyed};
  EXPECT_EXIT(onIdle(), testing::ExitedWithCode(0), "^$");
  // Its report among RandR's.
  windowChangesAnswer = {Change::destroyed};
  randrCameAnswer = true;
  EXPECT_EXIT(onIdle(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
