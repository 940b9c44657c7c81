#include "viewer/x11.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

// Refresh rate of the display.

static double modeRate(const XRRScreenResources* resources, RRMode mode) {
  for (int i = 0; i < resources->nmode; ++i) {
    const XRRModeInfo& info = resources->modes[i];
    if (info.id != mode) continue;
    double lines = info.vTotal;
    if ((info.modeFlags & RR_DoubleScan) != 0) lines *= 2.0;
    if ((info.modeFlags & RR_Interlace) != 0) lines /= 2.0;
    // A server without real monitors may give a mode no timings at all.
    if (info.hTotal == 0 || lines == 0.0) return 0.0;
    return static_cast<double>(info.dotClock) / (static_cast<double>(info.hTotal) * lines);
  }
  return 0.0;
}

double displayRefreshRate() {
  Display* display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (display == nullptr || window == None) return 0.0;
  // Reading the current configuration without probing the outputs needs RandR 1.3.
  if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 103) {
    return 0.0;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0.0;
  int centreX = 0, centreY = 0;
  Window child = None;
  XTranslateCoordinates(display, window, attributes.root, attributes.width / 2,
                        attributes.height / 2, &centreX, &centreY, &child);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, attributes.root);
  if (resources == nullptr) return 0.0;
  double holding = 0.0, highest = 0.0;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    if (crtc->mode != None) {
      const double rate = modeRate(resources, crtc->mode);
      if (rate > highest) highest = rate;
      if (centreX >= crtc->x && centreY >= crtc->y &&
          centreX - crtc->x < static_cast<int>(crtc->width) &&
          centreY - crtc->y < static_cast<int>(crtc->height)) {
        holding = rate;
      }
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return holding > 0.0 ? holding : highest;
}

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
