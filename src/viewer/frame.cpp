#include "viewer/frame.h"

#include "scene/gravity.h"
#include "scene/seeding.h"
#include "viewer/frame_pacing.h"
#include "viewer/render.h"
#include "viewer/window_mode.h"
#include "viewer/window_visibility.h"
#include "viewer/x11_window_watch.h"

bool layoutPending = layoutPendingAtStart;

void resetFrameState() {
  layoutPending = layoutPendingAtStart;
}

void runPendingLayout() {
  if (!layoutPending) return;
  layoutPending = false;
  seedScene();
}

void onDisplay() {
  // GLUT draws only a window it counts as visible: a frame while it counts as hidden means a
  // report that it was shown again went missing, and the animation would stop for good.
  glutReportsVisible = true;
  // Mesa's buffers take the window's size whatever is drawn: none until it is within the limit.
  if (windowTooLarge) return;
  // GLUT also redraws of its own on every expose and resize: one that comes before the next
  // frame is due draws nothing, and the frame comes at the deadline.
  if (!frameDueNow()) return;
  // Keys that change the window or lay the scene out take effect here, once for all that came
  // since the last frame.
  runPendingWindowMode();
  runPendingLayout();
  beginFrame();
  stepPoints();
  stepClumps();
  // Another client may have made the window larger since GLUT read its events, and Mesa sizes its
  // buffers by the window as drawing starts: the own connection has heard of it by then. RandR's
  // reports stay on the connection for the idle callback.
  readWindowChanges(onWindowChange);
  int width = 0, height = 0;
  watchedWindowSize(width, height);
  if (width > largestWindowSide || height > largestWindowSide) onReshape(width, height);
  if (windowTooLarge) return;
  drawScene();
}
