#include "viewer/window_mode.h"

#include <algorithm>

#include "scene/scene.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/window_visibility.h"
#include "viewer/x11_geometry.h"
#include "viewer/x11_window_manager.h"
#include "viewer/x11_window_watch.h"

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

int windowModePending = windowModePendingAtStart;

void resetPendingWindowModeState() {
  windowModePending = windowModePendingAtStart;
}

void askForWindowMode(unsigned char key) {
  windowModePending = key;
  // A window that cannot be seen draws no frame to carry the request out.
  if (windowHidden()) runPendingWindowMode();
}

void runPendingWindowMode() {
  const int mode = windowModePending;
  windowModePending = 0;
  if (mode == 'f') {
    enterFullScreen();
  } else if (mode == 'w') {
    restoreWindow();
  }
}

void enterFullScreen() {
  const int width = glutGet(GLUT_WINDOW_WIDTH);
  // Only widths are compared: a window as wide as the screen counts as full screen already.
  if (width >= glutGet(GLUT_SCREEN_WIDTH)) return;
  savedWindowX = glutGet(GLUT_WINDOW_X);
  savedWindowY = glutGet(GLUT_WINDOW_Y);
  savedWindowWidth = glutGet(GLUT_WINDOW_WIDTH);
  savedWindowHeight = glutGet(GLUT_WINDOW_HEIGHT);
  if (windowManagerRuns()) {
    glutFullScreen();
    return;
  }
  // freeglut learns at start-up whether a window manager runs, and then asks it for full screen
  // for good: once it has died nobody acts on that. Without one the window takes the screen
  // itself, where freeglut's own fallback would move it by minus its place, as if that were the
  // offset into a frame.
  const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
  const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
  glutPositionWindow(0, 0);
  glutReshapeWindow(screenWidth, screenHeight);
}

void restoreWindow() {
  // The saved place is the inside's. A window manager places the frame there unless told
  // otherwise, and some do just that: the window would walk away by the frame at every w.
  placeCurrentWindowByInside();
  glutPositionWindow(savedWindowX, savedWindowY);
  glutReshapeWindow(savedWindowWidth, savedWindowHeight);
  // A window manager that died leaves its full-screen state on the window, and the next one to
  // start would honour it: with none to ask, the window leaves that state itself.
  if (!windowManagerRuns()) removeFullScreenState();
}

bool windowTooLarge = windowTooLargeAtStart;

void resetWindowSizeState() {
  windowTooLarge = windowTooLargeAtStart;
}

void onReshape(int width, int height) {
  limitCurrentWindowSize(largestWindowSide);
  windowTooLarge = width > largestWindowSide || height > largestWindowSide;
  if (windowTooLarge) {
    glutReshapeWindow(std::min(width, largestWindowSide), std::min(height, largestWindowSide));
    return;
  }
  windowHeight = height;
  windowWidth = width;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A new size may be full screen on another monitor.
  refreshPeriodStale = true;
}
