#pragma once

// The largest window side taken. The X libraries and Mesa's software renderer serve a window of
// 16384 by 16384 (a GiB of pixels); one of 32767 by 32767 ends in an abort in xcb or a crash in
// Mesa, 65535 by 65535 in a crash.
inline constexpr int largestWindowSide = 16384;

// Rewrites the value of every -geometry option in argv, before glutInit reads it, into one that
// GLUT takes whole: the size that was not given is the start-up size, the place that was not
// given the start-up place, a side beyond largestWindowSide is cut to it and one below 1 raised
// to 1. A value with nothing to read gives the start-up place and size. Offsets from the right
// or bottom of the screen stay so, for GLUT to count from there with the size it is given.
void repairGeometryOption(int argc, char** argv);
