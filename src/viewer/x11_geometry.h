#pragma once

// Where the window goes: the hint that places the window by its inside. Behind plain functions so
// that no other file needs the X headers; only the program links the real ones (x11_geometry.cpp),
// the unit tests a recording stand-in.

// Asks the window manager to take the next place requested for the current window as that of its
// inside, not of the frame around it.
void placeCurrentWindowByInside();

// Gives the current window's size hints a largest size of side by side, once for each window.
void limitCurrentWindowSize(int side);
