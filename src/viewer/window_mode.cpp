#include "viewer/window_mode.h"

#include "scene/scene.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/x11_geometry.h"

int savedWindowX = savedWindowXAtStart;
int savedWindowY = savedWindowYAtStart;
int savedWindowWidth = savedWindowWidthAtStart;
int savedWindowHeight = savedWindowHeightAtStart;

void resetSavedWindowState() {
  savedWindowX = savedWindowXAtStart;
  savedWindowY = savedWindowYAtStart;
  savedWindowWidth = savedWindowWidthAtStart;
  savedWindowHeight = savedWindowHeightAtStart;
}

void enterFullScreen() {
  const int width = glutGet(GLUT_WINDOW_WIDTH);
  // Only widths are compared: a window as wide as the screen counts as full screen already.
  if (width >= glutGet(GLUT_SCREEN_WIDTH)) return;
  savedWindowX = glutGet(GLUT_WINDOW_X);
  savedWindowY = glutGet(GLUT_WINDOW_Y);
  savedWindowWidth = glutGet(GLUT_WINDOW_WIDTH);
  savedWindowHeight = glutGet(GLUT_WINDOW_HEIGHT);
  glutFullScreen();
}

void restoreWindow() {
  // The saved place is the inside's. A window manager places the frame there unless told
  // otherwise, and some do just that: the window would walk away by the frame at every w.
  placeCurrentWindowByInside();
  glutPositionWindow(savedWindowX, savedWindowY);
  glutReshapeWindow(savedWindowWidth, savedWindowHeight);
}

void onReshape(int width, int height) {
  windowHeight = height;
  windowWidth = width;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A new size may be full screen on another monitor.
  refreshPeriodStale = 1;
}
