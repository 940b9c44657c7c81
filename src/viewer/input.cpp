#include "viewer/input.h"

#include <cstdint>

#include "scene/body.h"
#include "scene/seeding.h"
#include "scene/storage.h"
#include "viewer/display_connection.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/render.h"
#include "viewer/startup.h"
#include "viewer/x11.h"

int dragAnchorX = dragAnchorXAtStart;
int dragAnchorY = dragAnchorYAtStart;
int zoomDrag = zoomDragAtStart;

int savedWindowX = savedWindowXAtStart;
int savedWindowY = savedWindowYAtStart;
int savedWindowWidth = savedWindowWidthAtStart;
int savedWindowHeight = savedWindowHeightAtStart;

int layoutPending = layoutPendingAtStart;
int windowModePending = windowModePendingAtStart;

// Pointer positions and view values are unbounded, so differences wrap as two's complement
// instead of overflowing.
static int wrappingDifference(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

void onMouse(int button, int state, int x, int y) {
  // Press and release are handled alike: each re-takes the anchors from the current view.
  if (button == GLUT_LEFT_BUTTON) {
    dragAnchorX = wrappingDifference(x, rotationY);
    dragAnchorY = wrappingDifference(y, rotationX);
  } else if (button == GLUT_RIGHT_BUTTON) {
    dragAnchorY = wrappingDifference(y, cameraDistance);
    // The button's state, not a flip per event: for a press and its release this is the same,
    // but a lone release (the press went to another window) cannot leave the modes swapped.
    zoomDrag = state == GLUT_DOWN ? 1 : 0;
  }
  askForFrame();
}

void onMotion(int x, int y) {
  if (zoomDrag == 0) {
    rotationY = wrappingDifference(x, dragAnchorX);
    rotationX = wrappingDifference(y, dragAnchorY);
  } else {
    cameraDistance = wrappingDifference(y, dragAnchorY);
  }
  // Drags send hundreds of events a second; the view follows in the next frame due.
  askForFrame();
}

// The storage is obtained at once, so that a count that cannot be held is refused at its own key;
// the layout waits for the next frame.
static void changeClumpCount(int count) {
  clumpCount = count;
  if (!allocateScene()) {
    // allocateScene kept the previous storage and count; the scene on screen carries on.
    reportStorageRefusal(count, pointsPerClump, "keeping the current scene");
    return;
  }
  layoutPending = 1;
}

void runPendingLayout() {
  if (layoutPending == 0) return;
  layoutPending = 0;
  seedScene();
}

static void enterFullScreen() {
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
  // for good: once it has died nobody would act on that. The window takes the screen itself, as
  // freeglut's own full screen does where none ran at start-up.
  const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
  const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
  glutPositionWindow(0, 0);
  glutReshapeWindow(screenWidth, screenHeight);
}

static void restoreWindow() {
  // The saved place is the inside's. A window manager places the frame there unless told
  // otherwise, and some do just that: the window would walk away by the frame at every w.
  placeCurrentWindowByInside();
  glutPositionWindow(savedWindowX, savedWindowY);
  glutReshapeWindow(savedWindowWidth, savedWindowHeight);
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

static void askForWindowMode(unsigned char key) {
  windowModePending = key;
  // A window that cannot be seen draws no frame to carry the request out.
  if (windowVisible == 0) runPendingWindowMode();
}

void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
  if (key == 27) {
    quitProgram(0);
  } else if (key == '0') {
    layoutPending = 1;
  } else if (key >= '1' && key <= '9') {
    changeClumpCount(key - '0');
  } else if (key == 'f' || key == 'w') {
    askForWindowMode(key);
  }
}
