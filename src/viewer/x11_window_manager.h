#pragma once

// Whether a window manager runs, as freeglut judges it: the root names a window that names itself
// in _NET_SUPPORTING_WM_CHECK. A window manager that died (or was killed) leaves the root naming a
// window that is gone. Behind plain functions so that no other file needs the X headers; only the
// program links the real ones (x11_window_manager.cpp), the unit tests a recording stand-in.

// From windowManagerCheckStarts until windowManagerCheckEnds, GLUT's start-up runs, in which
// freeglut checks for a window manager: it asks the window that the root names for that property,
// and a request about a window that is gone is then answered as one about a window without the
// property, so that GLUT finds no window manager instead of ending the program on the X error.
// Every other X error still ends it with Xlib's message.
void windowManagerCheckStarts();
void windowManagerCheckEnds();

// Whether one runs now, asked on the program's own connection. freeglut asks only once, at
// start-up, so once the window manager has died its full screen asks no one.
bool windowManagerRuns();
