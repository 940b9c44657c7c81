#include "viewer/x11_refresh_rate.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

#include "viewer/monitors.h"
#include "viewer/x11_display.h"

static std::vector<Monitor> monitors;
static int randrEventBase = -1;
// True from watchMonitors until the first reading.
static bool monitorsUnread = false;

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

static void readMonitors(Display* display) {
  monitors.clear();
  XRRScreenResources* const resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* const crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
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
  Display* const display = ownDisplay();
  int errorBase = 0, major = 0, minor = 0;
  randrEventBase = -1;
  if (display == nullptr) return;
  // Reading the current configuration without probing the outputs needs RandR 1.3.
  if (!XRRQueryExtension(display, &randrEventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 103) {
    randrEventBase = -1;
    return;
  }
  // Asked before the first reading, so that no change falls between the two. The monitors are
  // read with the first rate, once GLUT has loaded the GL driver: read before, they made the
  // sanitizer build's leak check at exit crash under a window manager.
  XRRSelectInput(display, DefaultRootWindow(display),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  monitorsUnread = true;
}

void readMonitorsAgain() {
  Display* const display = ownDisplay();
  if (randrEventBase < 0 || display == nullptr) return;
  monitorsUnread = false;
  readMonitors(display);
}

double displayRefreshRate() {
  Display* const display = ownDisplay();
  if (display == nullptr) return 0.0;
  // GLUT's window, asked about on the own connection: window identifiers are the server's.
  const Window window = glXGetCurrentDrawable();
  if (window == None) return 0.0;
  Window root = None, child = None;
  int x = 0, y = 0, centreX = 0, centreY = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
      !XTranslateCoordinates(display, window, root, static_cast<int>(width / 2),
                             static_cast<int>(height / 2), &centreX, &centreY, &child)) {
    return 0.0;
  }
  if (monitorsUnread) {
    monitorsUnread = false;
    readMonitors(display);
  }
  return monitorRateAt(monitors.data(), static_cast<int>(monitors.size()), centreX, centreY);
}
