#include "viewer/input.h"

#include <cstdint>

#include "scene/scene.h"
#include "scene/storage.h"
#include "viewer/frame.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/quit.h"
#include "viewer/render.h"
#include "viewer/storage_refusal.h"
#include "viewer/window_mode.h"

int dragAnchorX = dragAnchorXAtStart;
int dragAnchorY = dragAnchorYAtStart;
int zoomDrag = zoomDragAtStart;

void resetDragState() {
  dragAnchorX = dragAnchorXAtStart;
  dragAnchorY = dragAnchorYAtStart;
  zoomDrag = zoomDragAtStart;
}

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
  layoutPending = true;
}

void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
  if (key == 27) {
    quitProgram(0);
  } else if (key == '0') {
    layoutPending = true;
  } else if (key >= '1' && key <= '9') {
    changeClumpCount(key - '0');
  } else if (key == 'f' || key == 'w') {
    askForWindowMode(key);
  }
}
