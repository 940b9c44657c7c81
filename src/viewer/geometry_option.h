#pragma once

// The largest window side that the X libraries and Mesa's software renderer can serve; 32767
// aborts in xcb and 65535 crashes Mesa.
inline constexpr int largestWindowSide = 16384;

// Rewrites the value of every -geometry option in argv, before glutInit reads it, into one that
// GLUT takes whole: the size that was not given is the start-up size, the place that was not
// given the start-up place, a side beyond largestWindowSide is cut to it and one below 1 raised
// to 1. A value with nothing to read gives the start-up place and size. Offsets from the right
// or bottom of the screen stay so, for GLUT to count from there with the size it is given.
void repairGeometryOption(int argc, char** argv);
