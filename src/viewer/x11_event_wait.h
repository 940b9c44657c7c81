#pragma once

#include <cstdint>

// The wait between frames, on both connections to the display: GLUT's and the program's own
// (x11_display.h). Behind a plain function so that no other file needs the X headers; only the
// program links the real one (x11_event_wait.cpp), the unit tests a recording stand-in.

// What waitForEvents takes for a wait with no deadline.
inline constexpr std::int64_t waitWithoutDeadline = -1;
// Sends what either connection holds back, then sleeps until an event comes on either or timeout
// nanoseconds on the monotonic clock have passed; at once if events are waiting already.
void waitForEvents(std::int64_t timeout);
