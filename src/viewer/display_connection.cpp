#include "viewer/display_connection.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "viewer/x11.h"

static Display* ownDisplay = nullptr;

bool openOwnDisplay(const char* name) {
  ownDisplay = XOpenDisplay(name);
  return ownDisplay != nullptr;
}

void ownScreenSize(int& width, int& height) {
  const int screen = DefaultScreen(ownDisplay);
  width = DisplayWidth(ownDisplay, screen);
  height = DisplayHeight(ownDisplay, screen);
}

// X errors.

template <class Function>
static Function nextSymbol(const char* name) {
  void* const found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "vortelle: no %s in the libraries loaded after the program\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
// Xlib's own handler, which prints the error and ends the process with status 1.
static XErrorHandlerFunction xlibErrorHandler = nullptr;
static int glutStarting = 0;
// Set by the handler when it lets a BadWindow of GetProperty pass; read right after the request.
static int propertyWindowGone = 0;

static int onXError(Display* display, XErrorEvent* error) {
  // The own connection only reads; a monitor unplugged between two of its requests makes the
  // second fail, and the monitors are read again at the next change.
  if (display == ownDisplay) return 0;
  if (glutStarting == 1 && error->error_code == BadWindow && error->request_code == X_GetProperty) {
    propertyWindowGone = 1;
    return 0;
  }
  return xlibErrorHandler(display, error);
}

void glutInitStarts() {
  xlibErrorHandler = XSetErrorHandler(onXError);
  glutStarting = 1;
}

void glutInitDone() {
  glutStarting = 0;
}

// freeglut ends the program when XGetWindowProperty fails, even on an error the handler let pass.
// The program's own, which the linker exports and so serves freeglut too, answers a request about
// a window that is gone, while GLUT starts, as one about a window without the property.
extern "C" int XGetWindowProperty(Display* display, Window window, Atom property, long offset,
                                  long length, Bool remove, Atom wantedType, Atom* type,
                                  int* format, unsigned long* count, unsigned long* bytesAfter,
                                  unsigned char** value) {
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  static const GetWindowProperty getWindowProperty =
      nextSymbol<GetWindowProperty>("XGetWindowProperty");
  propertyWindowGone = 0;
  const int status = getWindowProperty(display, window, property, offset, length, remove,
                                       wantedType, type, format, count, bytesAfter, value);
  if (status == Success || propertyWindowGone == 0) return status;
  propertyWindowGone = 0;
  *type = None;
  *format = 0;
  *count = 0;
  *bytesAfter = 0;
  *value = nullptr;
  return Success;
}

// The window that property of window names, or None.
static Window namedWindow(Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, bytesAfter = 0;
  unsigned char* value = nullptr;
  Window named = None;
  // A window that is gone fails the request, and the error is the own connection's.
  if (XGetWindowProperty(ownDisplay, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &bytesAfter, &value) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    named = static_cast<Window>(reinterpret_cast<unsigned long*>(value)[0]);
  }
  if (value != nullptr) XFree(value);
  return named;
}

bool windowManagerRuns() {
  const Atom check = XInternAtom(ownDisplay, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = namedWindow(DefaultRootWindow(ownDisplay), check);
  return named != None && namedWindow(named, check) == named;
}

// Refresh rate of the display.

struct Monitor {
  int x, y, width, height;
  double rate;  // Hz; 0 where the mode gives no timings
};
static std::vector<Monitor> monitors;
static int randrEventBase = -1;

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

static void readMonitors() {
  monitors.clear();
  XRRScreenResources* const resources =
      XRRGetScreenResourcesCurrent(ownDisplay, DefaultRootWindow(ownDisplay));
  if (resources == nullptr) return;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* const crtc = XRRGetCrtcInfo(ownDisplay, resources, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    if (crtc->mode != None) {
      monitors.push_back({crtc->x, crtc->y, static_cast<int>(crtc->width),
                          static_cast<int>(crtc->height), modeRate(resources, crtc->mode)});
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
}

void watchMonitors() {
  int errorBase = 0, major = 0, minor = 0;
  // Reading the current configuration without probing the outputs needs RandR 1.3.
  if (!XRRQueryExtension(ownDisplay, &randrEventBase, &errorBase) ||
      !XRRQueryVersion(ownDisplay, &major, &minor) || major * 100 + minor < 103) {
    randrEventBase = -1;
    return;
  }
  // Asked before the first reading, so that no change falls between the two.
  XRRSelectInput(ownDisplay, DefaultRootWindow(ownDisplay),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  readMonitors();
}

bool monitorsChanged() {
  if (randrEventBase < 0) return false;
  bool changed = false;
  // Reads what has arrived without waiting for more.
  while (XEventsQueued(ownDisplay, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(ownDisplay, &event);
    changed = true;
  }
  if (changed) readMonitors();
  return changed;
}

double displayRefreshRate() {
  if (ownDisplay == nullptr) return 0.0;
  // GLUT's window, asked about on the own connection: window identifiers are the server's.
  const Window window = glXGetCurrentDrawable();
  if (window == None) return 0.0;
  Window root = None, child = None;
  int x = 0, y = 0, centreX = 0, centreY = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(ownDisplay, window, &root, &x, &y, &width, &height, &border, &depth) ||
      !XTranslateCoordinates(ownDisplay, window, root, static_cast<int>(width / 2),
                             static_cast<int>(height / 2), &centreX, &centreY, &child)) {
    return 0.0;
  }
  double holding = 0.0, highest = 0.0;
  for (const Monitor& monitor : monitors) {
    if (monitor.rate > highest) highest = monitor.rate;
    if (centreX >= monitor.x && centreY >= monitor.y && centreX - monitor.x < monitor.width &&
        centreY - monitor.y < monitor.height) {
      holding = monitor.rate;
    }
  }
  return holding > 0.0 ? holding : highest;
}
