#pragma once

// largestWindowSide, the largest window side taken.
#include "viewer/window_mode.h"

// Window coordinates travel to the X server as 16-bit signed numbers; GLUT sends what it is given
// and a place beyond that range wraps around (+65600 lands at 64).
inline constexpr int leastWindowCoordinate = -32768;
inline constexpr int mostWindowCoordinate = 32767;

// Rewrites the value of every -geometry option in argv, before glutInit reads it, into one that
// GLUT takes whole and that means what it says. It is read as X reads a -geometry value, except
// that a number too large for an int is held at its largest instead of wrapping. The size that
// was not given is the start-up size, the place that was not given the start-up place; a side
// beyond largestWindowSide is cut to it and one below 1 raised to 1; an offset is held where the
// window's corner on a screen of screenWidth by screenHeight (the one GLUT opens the window on)
// stays within the server's coordinates. A value with nothing to read gives the start-up place
// and size. Offsets from the right or bottom of the screen stay so, for GLUT to count from there
// with the size it is given.
void repairGeometryOption(int argc, char** argv, int screenWidth, int screenHeight);
