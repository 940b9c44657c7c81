#include "viewer/render.h"

#include "scene/body.h"
#include "scene/gravity.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/input.h"

int rotationY = rotationYAtStart;
int rotationX = rotationXAtStart;
int cameraDistance = cameraDistanceAtStart;
int windowVisible = windowVisibleAtStart;

// A window with no drawing area has no aspect ratio; the frame then projects as for a square
// one, which draws nothing visible but keeps the animation going.
static double aspectRatio() {
  if (windowHeight == 0) return 1.0;
  return static_cast<double>(windowWidth) / static_cast<double>(windowHeight);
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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPushMatrix();
  glRotatef(static_cast<float>(rotationY), 0.0f, 1.0f, 0.0f);
  glRotatef(static_cast<float>(rotationX), 1.0f, 0.0f, 0.0f);
  // The camera distance goes on the projection matrix, so the model-view holds only the turn.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glPushMatrix();
  gluPerspective(70.0, aspectRatio(), 0.8, 5000.0);
  glTranslatef(0.0f, 0.0f, static_cast<float>(cameraDistance));
  stepPoints();
  stepClumps();
  // One batch for all clumps, so segments pair consecutive vertices across clump boundaries.
  glBegin(GL_LINES);
  glColor3ub(0, 150, 50);
  for (int c = 0; c < clumpCount; ++c) {
    const Body* points = clumpPoints[c];
    for (int p = 0; p < pointsPerClump; ++p) {
      glVertex3f(points[p].position[0], points[p].position[1], points[p].position[2]);
    }
  }
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glutSwapBuffers();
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

void onIdle() {
  readRefreshPeriodIfStale();
  if (frameDueNow()) {
    glutPostRedisplay();
  } else {
    waitForNextFrame();
  }
}

// GLUT draws nothing in a window that cannot be seen, so idle turns there would only post
// redisplays that are never drawn, as fast as the loop can turn. Without an idle callback the
// main loop sleeps until the next event. The scene advances only on drawn frames either way.
void onVisibility(int state) {
  if (state == GLUT_NOT_VISIBLE && windowVisible == 1) {
    windowVisible = 0;
    glutIdleFunc(nullptr);
  } else if (state == GLUT_VISIBLE && windowVisible == 0) {
    windowVisible = 1;
    glutIdleFunc(onIdle);
  }
}
