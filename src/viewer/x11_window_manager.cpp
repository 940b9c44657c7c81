#include "viewer/x11_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "viewer/next_symbol.h"
#include "viewer/x11_display.h"
#include "viewer/x11_property.h"

using ErrorHandler = int (*)(Display*, XErrorEvent*);
// Xlib's own handler, which prints the error and ends the process with status 1.
static ErrorHandler xlibErrorHandler = nullptr;
static bool checkingWindowManager = false;
// Set by the handler when it lets a BadWindow of GetProperty pass; read right after the request.
static bool propertyWindowGone = false;

static int onXError(Display* display, XErrorEvent* error) {
  // The own connection only reads: a window manager's window or a monitor that went away between
  // two of its requests makes the second fail, and that answer is as good as any.
  if (display == ownDisplay()) return 0;
  if (checkingWindowManager && error->error_code == BadWindow &&
      error->request_code == X_GetProperty) {
    propertyWindowGone = true;
    return 0;
  }
  return xlibErrorHandler(display, error);
}

void windowManagerCheckStarts() {
  xlibErrorHandler = XSetErrorHandler(onXError);
  checkingWindowManager = true;
}

void windowManagerCheckEnds() {
  checkingWindowManager = false;
}

// freeglut ends the program when XGetWindowProperty fails, even on an error the handler let pass.
// This definition is the program's own, and it is exported (the program's CMakeLists.txt says so
// beside this file), so that the dynamic linker finds it ahead of libX11's for freeglut's call
// too. A request about a window that is gone, while GLUT starts, is answered as one about a
// window without the property; every other call goes through as it came.
extern "C" int XGetWindowProperty(Display* display, Window window, Atom property, long offset,
                                  long length, Bool remove, Atom wantedType, Atom* type,
                                  int* format, unsigned long* count, unsigned long* bytesAfter,
                                  unsigned char** value) {
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  static const GetWindowProperty getWindowProperty =
      nextSymbol<GetWindowProperty>("XGetWindowProperty");
  propertyWindowGone = false;
  const int status = getWindowProperty(display, window, property, offset, length, remove,
                                       wantedType, type, format, count, bytesAfter, value);
  if (status == Success || !propertyWindowGone) return status;
  propertyWindowGone = false;
  *type = None;
  *format = 0;
  *count = 0;
  *bytesAfter = 0;
  *value = nullptr;
  return Success;
}

// The window that property of window names, or None.
static Window namedWindow(Display* display, Window window, Atom property) {
  // A window that is gone fails the request, and the error is the own connection's.
  const std::vector<unsigned long> named = propertyItems(display, window, property, XA_WINDOW, 1);
  return named.size() == 1 ? static_cast<Window>(named[0]) : None;
}

bool windowManagerRuns() {
  Display* const display = ownDisplay();
  if (display == nullptr) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = namedWindow(display, DefaultRootWindow(display), check);
  return named != None && namedWindow(display, named, check) == named;
}
