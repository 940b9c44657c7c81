#pragma once

// Who the window is to the desktop: its class and its icon. Behind a plain function so that no
// other file needs the X headers; only the program links the real one (x11_window_identity.cpp),
// the unit tests a recording stand-in.

// Gives the window that GLUT creates next, and only that one, its WM_CLASS and _NET_WM_ICON (icon
// as in window_icon.h, kept by the caller). Window managers read WM_CLASS when they take a window
// on, and glutCreateWindow maps the window at once: both are set with the window's other
// properties, just before GLUT maps it.
void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength);
