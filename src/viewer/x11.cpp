#include "viewer/x11.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Window identity, placement and -geometry.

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

void nameCurrentWindow(const char* instance, const char* className, const unsigned long* icon,
                       int iconLength) {
  Display* const display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == None) return;
  // A window manager that took the window on before it was named lets it go here and takes it on
  // afresh at the map below, named; without one this is an unmap and a map before any frame.
  XWithdrawWindow(display, window, DefaultScreen(display));
  XClassHint names{const_cast<char*>(instance), const_cast<char*>(className)};
  XSetClassHint(display, window, &names);
  // Format 32 properties are arrays of long in Xlib, whatever the size of a long.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon), iconLength);
  XMapWindow(display, window);
  XFlush(display);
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
