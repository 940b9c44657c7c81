#pragma once

// The refresh rate of the display, from XRandR, for the window of the current GL context. Behind
// a plain function so that no other file needs the X headers; only the program links the real
// one (x11_refresh_rate.cpp), the unit tests a recording stand-in.

// Hz of the mode shown on the monitor that holds the window's centre, or the highest rate of the
// active monitors if none holds it; 0 where the server reports none.
double displayRefreshRate();
