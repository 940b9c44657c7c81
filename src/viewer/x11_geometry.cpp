#include "viewer/x11_geometry.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void placeCurrentWindowByInside() {
  Display* const display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == None) return;
  XSizeHints* const hints = XAllocSizeHints();
  if (hints == nullptr) return;
  long supplied = 0;
  // Existing hints are read first because XSetWMNormalHints replaces the whole property, which
  // would drop them.
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

static Window limitedWindow = None;

void limitCurrentWindowSize(int side) {
  Display* const display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == None || window == limitedWindow) return;
  XSizeHints* const hints = XAllocSizeHints();
  if (hints == nullptr) return;
  limitedWindow = window;
  long supplied = 0;
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags |= PMaxSize;
  hints->max_width = side;
  hints->max_height = side;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}
