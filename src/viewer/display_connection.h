#pragma once

// The program's own connection to the X server, beside GLUT's, behind plain functions so that no
// other file needs the X headers; the unit tests link a recording stand-in. It is opened before
// GLUT opens its own, so that a display that cannot be opened is said in the program's words, and
// it hears RandR's notifications, which GLUT's event loop would take and drop on its connection.

// Opens the connection to the display named (DISPLAY's where name is null); false if it cannot
// be opened.
bool openOwnDisplay(const char* name);
// The size of the screen that GLUT opens its window on, in pixels.
void ownScreenSize(int& width, int& height);

// From here until glutInitDone, GLUT's start-up runs: freeglut asks the window named by the
// root's _NET_SUPPORTING_WM_CHECK for that property to learn whether a window manager runs, and
// a window manager that died (or was killed) leaves the root naming a window that is gone. That
// request is then answered as a window without the property, so GLUT finds no window manager,
// instead of ending the program on the X error. Every other X error still ends it with Xlib's
// message.
void glutInitStarts();
void glutInitDone();

// Whether a window manager runs now, as freeglut judges it at start-up: the root names a window
// that names itself in _NET_SUPPORTING_WM_CHECK. freeglut asks only once, so once the window
// manager has died its full screen asks no one.
bool windowManagerRuns();

// Asks RandR to report every change of the screen, a CRTC or an output, and reads the monitors.
void watchMonitors();
// True once after RandR reported a change since the last call, which reads the monitors afresh.
// Does not wait: only what the server has already sent is read.
bool monitorsChanged();
