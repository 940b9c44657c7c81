#include "viewer/frame.h"

#include "scene/gravity.h"
#include "scene/seeding.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/render.h"
#include "viewer/window_mode.h"

int layoutPending = layoutPendingAtStart;

void resetFrameState() {
  layoutPending = layoutPendingAtStart;
}

void runPendingLayout() {
  if (layoutPending == 0) return;
  layoutPending = 0;
  seedScene();
}

void onDisplay() {
  // GLUT draws only a window that can be seen: a frame drawn while the window counts as hidden
  // means a report that it was shown again went missing, and the animation would stop for good.
  if (windowVisible == 0) onVisibility(GLUT_VISIBLE);
  // GLUT also redraws of its own on every expose and resize: one that comes before the next
  // frame is due draws nothing, and the frame comes at the deadline.
  if (!frameDueNow()) {
    askForFrame();
    return;
  }
  // Keys that change the window or lay the scene out take effect here, once for all that came
  // since the last frame.
  runPendingWindowMode();
  runPendingLayout();
  beginFrame();
  stepPoints();
  stepClumps();
  drawScene();
}
