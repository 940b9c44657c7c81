#pragma once

#include <map>
#include <string>

#include "viewer/display_connection.h"
#include "viewer/x11.h"

// The recording stand-in for the viewer's X calls (viewer/x11.h, viewer/display_connection.h): each
// call is appended to glCalls as text, in order with the GL calls, and answers from the values
// here. resetRecorder resets them through resetX11Recorder.

// Refresh rate of the display.
extern double refreshRateAnswer;

// Window identity, placement and -geometry. parseGeometry answers from geometryAnswers by its text
// and reads nothing where no answer is given.
extern std::map<std::string, ParsedGeometry> geometryAnswers;

// The program's own connection: whether it opens, and the screen's size.
extern bool ownDisplayAnswer;
extern int screenWidthAnswer, screenHeightAnswer;
// What windowManagerRuns answers.
extern bool windowManagerAnswer;
// What monitorsChanged answers, once: it is false again after it was read. It is asked every idle
// turn, like the clock, and like the clock it is not recorded.
extern bool monitorsChangedAnswer;

void resetX11Recorder();
