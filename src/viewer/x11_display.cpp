/*
 * Keeps one Xlib connection in a file-level pointer that the other functions share.
 */
#include "viewer/x11_display.h"

#include <X11/Xlib.h>

static Display* connection = nullptr;

bool openOwnDisplay(const char* name) {
  connection = XOpenDisplay(name);
  return connection != nullptr;
}

// Needs an earlier successful openOwnDisplay: the macros read through the connection.
void ownScreenSize(int& width, int& height) {
  const int screen = DefaultScreen(connection);
  width = DisplayWidth(connection, screen);
  height = DisplayHeight(connection, screen);
}

Display* ownDisplay() {
  return connection;
}
