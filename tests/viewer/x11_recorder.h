#pragma once

#include <map>
#include <string>

#include "viewer/x11.h"

// The recording stand-in for the viewer's X calls (viewer/x11.h): each call is appended to glCalls
// as text, in order with the GL calls. parseGeometry answers from geometryAnswers by its text and
// reads nothing where no answer is given.
extern std::map<std::string, ParsedGeometry> geometryAnswers;

void resetX11Recorder();
