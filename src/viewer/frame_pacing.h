#pragma once

#include <cstdint>

// Frames come no faster than the display shows them, on a schedule of deadlines one refresh period
// apart: a frame starts no sooner than one period after the previous frame's deadline. Every drawn
// frame is still one tick, so the period is the speed of the animation; frames that take longer
// than a period follow each other at once. Times are nanoseconds on the monotonic clock, which a
// change of the time of day leaves alone; so is the wait between frames.

// The display's refresh period; 60 Hz until the display has been asked.
inline constexpr std::int64_t refreshPeriodAtStart = 16'666'667;
extern std::int64_t refreshPeriod;
// true while the period may no longer be the display's: until the window is first shown, after
// every resize or move (the window may be on another monitor) and after RandR reports a change of
// the monitors (another mode, a monitor added or taken away).
inline constexpr bool refreshPeriodStaleAtStart = true;
extern bool refreshPeriodStale;
// true once a frame has been drawn; lastFrameDeadline is the deadline the latest one kept to.
inline constexpr bool anyFrameStartedAtStart = false;
extern bool anyFrameStarted;
inline constexpr std::int64_t lastFrameDeadlineAtStart = 0;
extern std::int64_t lastFrameDeadline;
void resetPacingState();

// What is left to wait before the next frame is due, one period after the previous frame's
// deadline; 0 if it is due now. Never more than one period: a clock that reads earlier than the
// previous deadline, or a period of 0 or less, makes the frame due at once instead of waiting for
// good.
std::int64_t timeUntilFrameDue(bool anyFrame, std::int64_t previousDeadline, std::int64_t now,
                               std::int64_t period);
// How long the loop sleeps, waiting for events, before the next turn: until the next frame is
// due, or without a deadline (waitWithoutDeadline) while the window cannot be seen; 0 to draw.
std::int64_t waitBeforeNextFrame(bool hidden, bool anyFrame, std::int64_t previousDeadline,
                                 std::int64_t now, std::int64_t period);
// The deadline that a frame starting at start keeps to: one period after the previous one while
// the frame is late by less than a period, so that a late wake-up does not add up from frame to
// frame. A frame late by a period or more, the first one, and one that the clock puts before its
// due time start the schedule again from their start, so a slow frame or a jump of the clock
// never brings a burst of frames to catch up. The result always lies within one period before
// start, and never after it.
std::int64_t frameDeadline(bool anyFrame, std::int64_t previousDeadline, std::int64_t start,
                           std::int64_t period);
// The rates taken as a display's: no monitor refreshes below 10 Hz, and none faster than
// 1000 Hz is known.
inline constexpr double slowestRefreshRate = 10.0;
inline constexpr double fastestRefreshRate = 1000.0;
// The period of a display refreshed at hertz; that of 60 Hz where the rate is unknown (0, as a
// server without real monitors reports), outside the rates taken, or not a number.
std::int64_t refreshPeriodForRate(double hertz);

// Hooks for the callbacks. frameDueNow reads the clock; beginFrame records a frame's start.
bool frameDueNow();
void beginFrame();
// A redraw asked for outside the animation's own turn (pointer events): posted at once if due,
// else left to the idle callback's wait, which ends at the deadline.
void askForFrame();
// Asks the display for its refresh rate if the period is stale.
void readRefreshPeriodIfStale();
// GLUT's report that the window moved.
void onPosition(int x, int y);

// The idle callback, installed for good: what came on the program's own connection, then a
// redisplay when the next frame is due, else a sleep until it is due or an event comes on either
// connection. GLUT's loop handles its events between turns.
void onIdle();
// The visibility callback: GLUT's report, one of those that say whether the window can be seen
// (window_visibility.h).
void onVisibility(int state);
