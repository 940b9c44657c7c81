#pragma once

#include <vector>

#include "viewer/x11_window_watch.h"

// The recording stand-in for the viewer's X calls (viewer/x11_*.h): each call is appended to
// glCalls as text, in order with the GL calls, and answers from the values here. resetRecorder
// resets them through resetX11Recorder.

// Refresh rate of the display.
extern double refreshRateAnswer;

// The program's own connection: whether it opens, and the screen's size.
extern bool ownDisplayAnswer;
// Whether it has GLX.
extern bool ownGlxAnswer;
extern int screenWidthAnswer, screenHeightAnswer;

// What windowManagerRuns answers.
extern bool windowManagerAnswer;

// What readWindowChanges hands over, in order, and then forgets; it is asked every idle turn, and
// like the clock it is not recorded. randrCameAnswer is what it returns, once: whether RandR
// reported a change of the monitors.
extern std::vector<WindowChange> windowChangesAnswer;
extern bool randrCameAnswer;
// What watchedWindowSize answers.
extern int watchedWidthAnswer, watchedHeightAnswer;

void resetX11Recorder();
