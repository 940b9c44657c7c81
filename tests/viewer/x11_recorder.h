#pragma once

#include <vector>

#include "viewer/x11_window_watch.h"

// The recording stand-in for the viewer's X calls (viewer/x11_*.h): each call is appended to
// glCalls as text, in order with the GL calls, and answers from the values here. resetRecorder
// resets them through resetX11Recorder.

// Refresh rate of the display.
extern double refreshRateAnswer;
// What monitorsChanged answers, once: it is false again after it was read. It is asked every idle
// turn, like the clock, and like the clock it is not recorded.
extern bool monitorsChangedAnswer;

// The program's own connection: whether it opens, and the screen's size.
extern bool ownDisplayAnswer;
extern int screenWidthAnswer, screenHeightAnswer;

// What windowManagerRuns answers.
extern bool windowManagerAnswer;

// What readWindowChanges hands over, in order, and then forgets; it is asked every idle turn, and
// like the clock it is not recorded. randrCameAnswer is what it returns, once.
extern std::vector<WindowChange> windowChangesAnswer;
extern bool randrCameAnswer;
// What watchedWindowSize answers.
extern int watchedWidthAnswer, watchedHeightAnswer;
// Whether checkWindowExists finds the window gone.
extern bool windowGoneAnswer;

void resetX11Recorder();
