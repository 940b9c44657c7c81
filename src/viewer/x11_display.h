#pragma once

// The program's own connection to the X server, beside GLUT's. It is opened before GLUT opens its
// own, so that a display that cannot be opened is said in the program's words, and it hears
// RandR's notifications (x11_refresh_rate.h), which GLUT's event loop would take and drop on its
// connection. Behind plain functions so that no other file needs the X headers; only the program
// links the real ones (x11_display.cpp), the unit tests a recording stand-in.

// Opens the connection to the display named (DISPLAY's where name is null); false if it cannot
// be opened.
bool openOwnDisplay(const char* name);
// Whether the server has the GLX extension, which GLUT draws with: asked on the own connection so
// that a server without it is said in the program's words.
bool ownDisplayHasGlx();
// The size of the screen that GLUT opens its window on, in pixels.
void ownScreenSize(int& width, int& height);

// For the other X files: the connection, null until it is open. Xlib's Display is this struct.
struct _XDisplay* ownDisplay();
