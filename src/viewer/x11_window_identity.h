#pragma once

// Who the window is to the desktop: its class, its icon, its process and its title. Behind a plain
// function so that no other file needs the X headers; only the program links the real one
// (x11_window_identity.cpp), the unit tests a recording stand-in.

// Gives the window that GLUT creates next, and only that one, its WM_CLASS and _NET_WM_ICON (icon
// as in window_icon.h, kept by the caller), _NET_WM_PID, and its titles in UTF-8 (_NET_WM_NAME,
// _NET_WM_ICON_NAME). Window managers read them when they take a window on, and glutCreateWindow
// maps the window at once: all are set with the window's other properties, just before GLUT maps
// it.
void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength);
