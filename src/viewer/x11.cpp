#include "viewer/x11.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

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

static XClassHint nextNames;
static const unsigned long* nextIcon = nullptr;
static int nextIconLength = 0;

void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength) {
  nextNames = {const_cast<char*>(instance), const_cast<char*>(className)};
  nextIcon = icon;
  nextIconLength = iconLength;
}

// freeglut names its window and gives it its hints in one XSetWMProperties just before it maps
// it. The program's own, which the linker exports and so serves freeglut too, adds the class and
// the icon to them.
extern "C" void XSetWMProperties(Display* display, Window window, XTextProperty* windowName,
                                 XTextProperty* iconName, char** argv, int argc,
                                 XSizeHints* normalHints, XWMHints* wmHints,
                                 XClassHint* classHints) {
  using SetWMProperties = void (*)(Display*, Window, XTextProperty*, XTextProperty*, char**, int,
                                   XSizeHints*, XWMHints*, XClassHint*);
  static const SetWMProperties setWMProperties =
      reinterpret_cast<SetWMProperties>(dlsym(RTLD_NEXT, "XSetWMProperties"));
  if (classHints == nullptr && nextNames.res_class != nullptr) classHints = &nextNames;
  setWMProperties(display, window, windowName, iconName, argv, argc, normalHints, wmHints,
                  classHints);
  if (nextIcon != nullptr) {
    // Format 32 properties are arrays of long in Xlib, whatever the size of a long.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(nextIcon),
                    nextIconLength);
  }
  // Xlib names the machine (WM_CLIENT_MACHINE) in every case; freeglut adds the process only
  // where a window manager runs, while a pager or a tool that ends a stuck program looks for both.
  const long process = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&process), 1);
  // The title in UTF-8, which desktops read before WM_NAME. It is plain ASCII, so WM_NAME's
  // Latin-1 bytes are the same text.
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  if (windowName != nullptr && windowName->value != nullptr) {
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, windowName->value, static_cast<int>(windowName->nitems));
  }
  if (iconName != nullptr && iconName->value != nullptr) {
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON_NAME", False), utf8, 8,
                    PropModeReplace, iconName->value, static_cast<int>(iconName->nitems));
  }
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
