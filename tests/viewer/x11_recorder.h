#pragma once

#include <map>
#include <string>

#include "viewer/x11_geometry.h"

// The recording stand-in for the viewer's X calls (viewer/x11_*.h): each call is appended to
// glCalls as text, in order with the GL calls, and answers from the values here. resetRecorder
// resets them through resetX11Recorder.

// Refresh rate of the display.
extern double refreshRateAnswer;

// Window geometry. parseGeometry answers from geometryAnswers by its text
// and reads nothing where no answer is given.
extern std::map<std::string, ParsedGeometry> geometryAnswers;

void resetX11Recorder();
