#include "viewer/x11_geometry.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void parseGeometry(const char* text, ParsedGeometry& geometry) {
  int x = 0, y = 0;
  unsigned int width = 0, height = 0;
  const int read = XParseGeometry(text, &x, &y, &width, &height);
  geometry.parts = 0;
  if (read & XValue) {
    geometry.x = x;
    geometry.parts |= geometryX;
  }
  if (read & YValue) {
    geometry.y = y;
    geometry.parts |= geometryY;
  }
  if (read & WidthValue) {
    geometry.width = static_cast<int>(width);
    geometry.parts |= geometryWidth;
  }
  if (read & HeightValue) {
    geometry.height = static_cast<int>(height);
    geometry.parts |= geometryHeight;
  }
  if (read & XNegative) geometry.parts |= geometryXFromRight;
  if (read & YNegative) geometry.parts |= geometryYFromBottom;
}

void placeCurrentWindowByInside() {
  Display* const display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == None) return;
  XSizeHints* const hints = XAllocSizeHints();
  if (hints == nullptr) return;
  long supplied = 0;
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}
