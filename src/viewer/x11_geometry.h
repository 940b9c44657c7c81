#pragma once

// Where the window goes and how large: X's reading of a -geometry value, and the hint that places
// the window by its inside. Behind plain functions so that no other file needs the X headers;
// only the program links the real ones (x11_geometry.cpp), the unit tests a recording stand-in.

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

// Asks the window manager to take the next place requested for the current window as that of its
// inside, not of the frame around it.
void placeCurrentWindowByInside();
