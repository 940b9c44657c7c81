#include "viewer/x11_window_watch.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

#include "viewer/x11_display.h"
#include "viewer/x11_property.h"

static bool watchStarted = false;
static int watchedWidth = 0, watchedHeight = 0;
static Window watched = None;
static int randrEventBase = -1;
static Atom wmState = None, netWmState = None, netWmStateHidden = None, netWmStateFullScreen = None;

// The window's _NET_WM_STATE: the atoms it holds, none where it has no such property.
static std::vector<unsigned long> netWmStates(Display* display, Window window) {
  // No window manager sets more than a handful; 1,024 is room to spare.
  return propertyItems(display, window, netWmState, XA_ATOM, 1024);
}

static void reportNetWmState(Display* display, WindowChangeReport report) {
  for (const unsigned long state : netWmStates(display, watched)) {
    if (state == netWmStateHidden) return report(WindowChange::hidden);
  }
  report(WindowChange::notHidden);
}

static void reportWmState(Display* display, WindowChangeReport report) {
  const std::vector<unsigned long> state = propertyItems(display, watched, wmState, wmState, 2);
  const bool iconic = !state.empty() && state[0] == IconicState;
  report(iconic ? WindowChange::iconic : WindowChange::notIconic);
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
static ErrorHandler earlierErrorHandler = nullptr;

// A frame under way when another client destroys the window fails on GLUT's connection before
// the own connection's report of it is read; the report comes all the same, and ends the program.
static int onErrorWhileWatching(Display* display, XErrorEvent* error) {
  if (watched != None && error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    return 0;
  }
  return earlierErrorHandler != nullptr ? earlierErrorHandler(display, error) : 0;
}

// A window destroyed before the watch began sent it no report.
static void checkWindowExists(WindowChangeReport report) {
  Display* const display = ownDisplay();
  if (display == nullptr || watched == None) return;
  XWindowAttributes attributes;
  // A window that is gone fails the request, and the error is the own connection's.
  if (XGetWindowAttributes(display, watched, &attributes) == 0) report(WindowChange::destroyed);
}

// Selects the window's events first and reads its states after, so that no change falls between.
static void startWatch(Display* display, WindowChangeReport report) {
  Display* const glut = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (glut == nullptr || window == None) return;
  // GLUT may not have sent the window's creation yet: the own connection must find it there.
  XSync(glut, False);
  char names[][26] = {"WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                      "_NET_WM_STATE_FULLSCREEN"};
  char* pointers[] = {names[0], names[1], names[2], names[3]};
  Atom atoms[4] = {};
  XInternAtoms(display, pointers, 4, False, atoms);
  wmState = atoms[0];
  netWmState = atoms[1];
  netWmStateHidden = atoms[2];
  netWmStateFullScreen = atoms[3];
  int errorBase = 0;
  if (!XRRQueryExtension(display, &randrEventBase, &errorBase)) randrEventBase = -1;
  watched = window;
  earlierErrorHandler = XSetErrorHandler(onErrorWhileWatching);
  XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
  reportWmState(display, report);
  reportNetWmState(display, report);
  checkWindowExists(report);
}

static void reportEvent(Display* display, const XEvent& event, WindowChangeReport report) {
  switch (event.type) {
    case MapNotify:
      report(WindowChange::mapped);
      break;
    case DestroyNotify:
      report(WindowChange::destroyed);
      break;
    case ConfigureNotify:
      if (event.xconfigure.width == watchedWidth && event.xconfigure.height == watchedHeight) break;
      watchedWidth = event.xconfigure.width;
      watchedHeight = event.xconfigure.height;
      report(WindowChange::resized);
      break;
    case PropertyNotify:
      if (event.xproperty.atom == wmState) {
        if (event.xproperty.state == PropertyDelete) return report(WindowChange::notIconic);
        reportWmState(display, report);
      } else if (event.xproperty.atom == netWmState) {
        if (event.xproperty.state == PropertyDelete) return report(WindowChange::notHidden);
        reportNetWmState(display, report);
      }
      break;
    default:
      break;
  }
}

static bool isRandrEvent(int type) {
  return randrEventBase >= 0 && type >= randrEventBase && type < randrEventBase + RRNumberEvents;
}

bool readWindowChanges(WindowChangeReport report) {
  Display* const display = ownDisplay();
  if (display == nullptr) return false;
  if (!watchStarted) {
    watchStarted = true;
    startWatch(display, report);
  }
  // The own connection's one reader: every event is taken off here, or the wait would find the
  // queue never empty.
  bool randrCame = false;
  while (XEventsQueued(display, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (isRandrEvent(event.type)) {
      randrCame = true;
    } else if (watched != None && event.type < LASTEvent && event.xany.window == watched) {
      reportEvent(display, event, report);
    }
  }
  return randrCame;
}

void watchedWindowSize(int& width, int& height) {
  width = watchedWidth;
  height = watchedHeight;
}

static int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

void forgiveErrorsOfGoneWindow() {
  XSetErrorHandler(ignoreError);
}

void removeFullScreenState() {
  Display* const display = ownDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == None) return;
  if (netWmState == None) {
    netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    netWmStateFullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  }
  const std::vector<unsigned long> states = netWmStates(display, window);
  std::vector<unsigned long> kept;
  for (const unsigned long state : states) {
    if (state != netWmStateFullScreen) kept.push_back(state);
  }
  if (kept.size() == states.size()) return;
  XChangeProperty(display, window, netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kept.data()),
                  static_cast<int>(kept.size()));
  XFlush(display);
}
