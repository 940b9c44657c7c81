#include "viewer/x11_window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "viewer/next_symbol.h"

// What the next window gets; armed by nameNextWindow until that window has it.
static bool armed = false;
static XClassHint nextNames;
static const unsigned long* nextIcon = nullptr;
static int nextIconLength = 0;

void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength) {
  nextNames = {const_cast<char*>(instance), const_cast<char*>(className)};
  nextIcon = icon;
  nextIconLength = iconLength;
  armed = true;
}

// GLUT offers no moment between creating its window and mapping it, but freeglut names the window
// and gives it its hints in one XSetWMProperties just before it maps it. This definition is the
// program's own, and it is exported (the program's CMakeLists.txt says so beside this file), so
// that the dynamic linker finds it ahead of libX11's for freeglut's call too. For the window
// named next it puts in the class, in place of whatever freeglut passes (none, today), and adds
// the icon, the process and the titles in UTF-8; every later call goes through as it came.
extern "C" void XSetWMProperties(Display* display, Window window, XTextProperty* windowName,
                                 XTextProperty* iconName, char** argv, int argc,
                                 XSizeHints* normalHints, XWMHints* wmHints,
                                 XClassHint* classHints) {
  using SetWMProperties = void (*)(Display*, Window, XTextProperty*, XTextProperty*, char**, int,
                                   XSizeHints*, XWMHints*, XClassHint*);
  static const SetWMProperties setWMProperties = nextSymbol<SetWMProperties>("XSetWMProperties");
  if (!armed) {
    setWMProperties(display, window, windowName, iconName, argv, argc, normalHints, wmHints,
                    classHints);
    return;
  }
  armed = false;
  setWMProperties(display, window, windowName, iconName, argv, argc, normalHints, wmHints,
                  &nextNames);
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
  // The titles in UTF-8, which desktops read before WM_NAME and WM_ICON_NAME. The program's are
  // plain ASCII, so the Latin-1 bytes that freeglut passes are the same text.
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
