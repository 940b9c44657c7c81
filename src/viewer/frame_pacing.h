#pragma once

#include <cstdint>

// Frames come no faster than the display shows them: a frame starts no sooner than one refresh
// period after the previous one started. Every drawn frame is still one tick, so the period is
// the speed of the animation; frames that take longer than a period follow each other at once.
// Times are nanoseconds on the monotonic clock.

// The display's refresh period; 60 Hz until the display has been asked.
inline constexpr std::int64_t refreshPeriodAtStart = 16'666'667;
extern std::int64_t refreshPeriod;
// 1 while the period may no longer be the display's: until the window is first shown, and after
// every resize (going full screen or back can put the window on another monitor).
inline constexpr int refreshPeriodStaleAtStart = 1;
extern int refreshPeriodStale;
// 1 once a frame has been drawn; lastFrameStart is when the latest one started.
inline constexpr int anyFrameStartedAtStart = 0;
extern int anyFrameStarted;
inline constexpr std::int64_t lastFrameStartAtStart = 0;
extern std::int64_t lastFrameStart;
// 1 from arming the frame timer until it fires; GLUT always fires its timers.
inline constexpr int frameTimerPendingAtStart = 0;
extern int frameTimerPending;
// 0 once GLUT has reported the window unmapped, iconified or fully covered, until it reports it
// visible again; while it is 0 no idle callback is installed.
extern int windowVisible;
inline constexpr int windowVisibleAtStart = 1;
void resetPacingState();

// What is left to wait before the next frame is due, 0 if it is due now. Never more than one
// period: a clock that reads earlier than the previous start, or a period of 0 or less, makes the
// frame due at once instead of waiting for good.
std::int64_t timeUntilFrameDue(int anyFrame, std::int64_t previousStart, std::int64_t now,
                               std::int64_t period);
// The period of a display refreshed at hertz; 60 Hz where the rate is unknown (0, as a server
// without real monitors reports), below 1 Hz or not a number.
std::int64_t refreshPeriodForRate(double hertz);

// Hooks for the callbacks. frameDueNow reads the clock; beginFrame records a frame's start.
bool frameDueNow();
void beginFrame();
// A redraw asked for outside the animation's own turn (pointer events, a display call before the
// deadline): posted at once if due, else left to the frame timer.
void askForFrame();
// From the idle callback once the next frame is not yet due: the loop sleeps until the deadline.
void waitForNextFrame();
// Asks the display for its refresh rate if the period is stale.
void readRefreshPeriodIfStale();
void onFrameTimer(int value);

// The idle callback: a redisplay when the next frame is due, else a sleep until it is.
void onIdle();
// The visibility callback: no idle turns while the window cannot be seen.
void onVisibility(int state);
