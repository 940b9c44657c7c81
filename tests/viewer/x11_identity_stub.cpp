/*
 * Turns the Xlib calls that set a window's properties into text in x11Calls, without a server: the
 * display arguments go unused. freeglutMapsWindow starts the path with an XSetWMProperties call,
 * which reaches the recorder here directly or through a definition found before it. The list only
 * grows here, so a test clears it before the calls it compares.
 */
#include "x11_identity_stub.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<std::string> x11Calls;

// Building a std::string from a null pointer is undefined, so null gets a word of its own.
static std::string text(const char* value) {
  return value == nullptr ? "null" : value;
}

extern "C" {

void XSetWMProperties(Display* /*display*/, Window window, XTextProperty* /*windowName*/,
                      XTextProperty* /*iconName*/, char** /*argv*/, int /*argc*/,
                      XSizeHints* /*normalHints*/, XWMHints* /*wmHints*/, XClassHint* classHints) {
  x11Calls.push_back("XSetWMProperties(" + std::to_string(window) + ", " +
                     (classHints == nullptr
                          ? std::string("no class")
                          : text(classHints->res_name) + " " + text(classHints->res_class)) +
                     ")");
}

Atom XInternAtom(Display* /*display*/, const char* name, Bool onlyIfExists) {
  x11Calls.push_back("XInternAtom(" + text(name) + ", " + std::to_string(onlyIfExists) + ")");
  // One atom for every name, so only the XInternAtom entries tell which property a later
  // XChangeProperty means.
  return 77;
}

int XChangeProperty(Display* /*display*/, Window window, Atom property, Atom type, int format,
                    int mode, const unsigned char* data, int elements) {
  // Xlib takes format 32 data as an array of longs, even where a long has 64 bits.
  const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
  const std::string typeName = type == XA_CARDINAL ? "XA_CARDINAL" : std::to_string(type);
  const std::string modeName = mode == PropModeReplace ? "PropModeReplace" : std::to_string(mode);
  // Text as text, an icon by its first size, one number as itself.
  std::string shown;
  if (format == 8) {
    shown.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(elements));
  } else if (elements >= 2) {
    // The pixels are left out: the four elements 2, 1 and two pixels show as "2x1", followed by
    // the count 4.
    shown = std::to_string(values[0]) + "x" + std::to_string(values[1]);
  } else {
    shown = std::to_string(values[0]);
  }
  x11Calls.push_back("XChangeProperty(" + std::to_string(window) + ", " + std::to_string(property) +
                     ", " + typeName + ", " + std::to_string(format) + ", " + modeName + ", " +
                     shown + ", " + std::to_string(elements) + ")");
  return 1;
}

}  // extern "C"

void freeglutMapsWindow(unsigned long window, bool withClassOfItsOwn) {
  char name[] = "freeglut", className[] = "FreeGLUT";
  XClassHint own = {name, className};
  // The title, as freeglut passes it for both the window and its icon.
  unsigned char title[] = "vortelle";
  // The length leaves out the terminating zero: the array has 9 bytes, so 9 - 1 = 8.
  XTextProperty titles = {title, XA_STRING, 8, sizeof title - 1};
  XSetWMProperties(nullptr, window, &titles, &titles, nullptr, 0, nullptr, nullptr,
                   withClassOfItsOwn ? &own : nullptr);
}
