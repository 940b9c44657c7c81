#pragma once

// The refresh rate of the display, from XRandR, for the window of the current GL context, asked on
// the program's own connection (x11_display.h). Behind plain functions so that no other file needs
// the X headers; only the program links the real ones (x11_refresh_rate.cpp), the unit tests a
// recording stand-in.

// Asks RandR to report every change of the screen, a CRTC or an output; the monitors are read
// with the first rate.
void watchMonitors();
// Reads the monitors afresh, once the window's watch (x11_window_watch.h), the own connection's one
// reader, has seen RandR report a change.
void readMonitorsAgain();

// Hz of the mode shown on the monitor that holds the window's centre, or the highest rate of the
// active monitors if none holds it; 0 where the server reports none. The monitors are the ones
// read last; the window's place is asked of the server.
double displayRefreshRate();
