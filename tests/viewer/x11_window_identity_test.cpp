// The program's own XSetWMProperties against a stand-in libX11 (x11_identity_stub.h) whose own
// call reaches it as freeglut's does: what the window named next is given (class, icon, process,
// titles), and that nothing else is.
#include "viewer/x11_window_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "x11_identity_stub.h"

namespace {

using Calls = std::vector<std::string>;

const unsigned long icon[] = {2, 1, 0xff000000, 0xff00ff00};
const int iconLength = 4;

Calls join(const std::vector<Calls>& parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The process, which freeglut names only where a window manager runs, and the titles in UTF-8;
// every atom is 77 in the stand-in, UTF8_STRING too.
Calls processAndTitles(unsigned long window) {
  const std::string on = "XChangeProperty(" + std::to_string(window) + ", 77, ";
  return {"XInternAtom(_NET_WM_PID, 0)",
          on + "XA_CARDINAL, 32, PropModeReplace, " + std::to_string(getpid()) + ", 1)",
          "XInternAtom(UTF8_STRING, 0)",
          "XInternAtom(_NET_WM_NAME, 0)",
          on + "77, 8, PropModeReplace, vortelle, 8)",
          "XInternAtom(_NET_WM_ICON_NAME, 0)",
          on + "77, 8, PropModeReplace, vortelle, 8)"};
}

TEST(WindowIdentity, TheWindowNamedNextGetsTheClassAndTheIconThenNoOtherWindowDoes) {
  struct Case {
    bool freeglutPassesAClass;
    const char* why;
  };
  const Case cases[] = {
      {false, "freeglut passes no class, as today"},
      {true, "a class that freeglut passes does not win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    x11Calls.clear();
    nameNextWindow("vortelle", "Vortelle", icon, iconLength);
    freeglutMapsWindow(5, c.freeglutPassesAClass);
    EXPECT_EQ(x11Calls,
              join({{"XSetWMProperties(5, vortelle Vortelle)", "XInternAtom(_NET_WM_ICON, 0)",
                     "XChangeProperty(5, 77, XA_CARDINAL, 32, PropModeReplace, 2x1, 4)"},
                    processAndTitles(5)}));
    // Every later call goes through as it came.
    x11Calls.clear();
    freeglutMapsWindow(6, c.freeglutPassesAClass);
    EXPECT_EQ(x11Calls, Calls{c.freeglutPassesAClass ? "XSetWMProperties(6, freeglut FreeGLUT)"
                                                     : "XSetWMProperties(6, no class)"});
  }
}

TEST(WindowIdentity, WithoutAnIconTheRestStill) {
  x11Calls.clear();
  nameNextWindow("vortelle", "Vortelle", nullptr, 0);
  freeglutMapsWindow(5, false);
  EXPECT_EQ(x11Calls, join({{"XSetWMProperties(5, vortelle Vortelle)"}, processAndTitles(5)}));
}

TEST(WindowIdentity, AWindowNeverNamedGetsNothing) {
  x11Calls.clear();
  freeglutMapsWindow(9, false);
  EXPECT_EQ(x11Calls, Calls{"XSetWMProperties(9, no class)"});
}

}  // namespace
