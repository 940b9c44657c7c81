#include "viewer/x11_refresh_rate.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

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
