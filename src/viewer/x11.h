#pragma once

// The viewer's few calls to Xlib, XRandR and GLX, for the window of the current GL context, behind
// plain functions so that no other file needs the X headers. Only the program links the real ones
// (x11.cpp); the unit tests link a recording stand-in.

// Refresh rate of the display.
// Hz of the mode shown on the monitor that holds the window's centre, or the highest rate of the
// active monitors if none holds it; 0 where the server reports none.
double displayRefreshRate();

// Window identity, placement and -geometry.

// The parts of a geometry string such as "640x480-10+20" that could be read.
enum GeometryPart : int {
  geometryX = 1,
  geometryY = 2,
  geometryWidth = 4,
  geometryHeight = 8,
  // The offsets were given with a minus: they count from the right and bottom of the screen.
  geometryXFromRight = 16,
  geometryYFromBottom = 32,
};
struct ParsedGeometry {
  int parts;  // GeometryPart bits; the fields of the parts not read are left as they were
  int x, y, width, height;
};
// Reads text as X reads a -geometry value.
void parseGeometry(const char* text, ParsedGeometry& geometry);

// Gives the window that GLUT creates next its WM_CLASS and _NET_WM_ICON (icon as in
// window_icon.h, kept by the caller). Window managers read WM_CLASS when they take a window on,
// and glutCreateWindow maps the window at once: both are set with the window's other properties,
// just before GLUT maps it.
void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength);

// Asks the window manager to take the next place requested for the current window as that of its
// inside, not of the frame around it.
void placeCurrentWindowByInside();
