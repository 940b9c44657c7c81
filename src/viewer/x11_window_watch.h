#pragma once

// GLUT's window watched on the program's own connection (x11_display.h): what the window manager
// says of it in its properties, which GLUT does not follow, and its being destroyed by another
// client, which GLUT does not act on. Behind plain functions so that no other file needs the X
// headers; only the program links the real ones (x11_window_watch.cpp), the unit tests a
// recording stand-in.

// What the window's own connection saw happen to it, each as one report.
enum class WindowChange {
  mapped,     // mapped again, which shows it whatever its properties said before
  iconic,     // WM_STATE says IconicState
  notIconic,  // WM_STATE says otherwise, or is gone
  hidden,     // _NET_WM_STATE holds _NET_WM_STATE_HIDDEN
  notHidden,  // _NET_WM_STATE holds no such state, or is gone
  destroyed,  // the window is gone
  resized,    // its size changed: watchedWindowSize says what it is now
};
using WindowChangeReport = void (*)(WindowChange change);

// Hands report every change that has come since the last call, in the order they came; the first
// call starts the watch on GLUT's current window and reports the states it has then. True when
// RandR reported a change of the monitors too (x11_refresh_rate.h reads them).
bool readWindowChanges(WindowChangeReport report);
// The window's size as the latest report of the server to the own connection gave it; 0 by 0
// before any.
void watchedWindowSize(int& width, int& height);
// Once the window is gone, whatever GLUT does with it on the way out fails: those errors end
// nothing.
void forgiveErrorsOfGoneWindow();

// Takes _NET_WM_STATE_FULLSCREEN out of the window's _NET_WM_STATE, as a window manager would on
// leaving full screen: for when none runs, so that one started later finds a plain window.
void removeFullScreenState();
