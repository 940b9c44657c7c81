#include "viewer/render.h"

#include "scene/scene.h"
#include "viewer/gl.h"

int rotationY = rotationYAtStart;
int rotationX = rotationXAtStart;
int cameraDistance = cameraDistanceAtStart;

void resetViewState() {
  rotationY = rotationYAtStart;
  rotationX = rotationXAtStart;
  cameraDistance = cameraDistanceAtStart;
}

// A window with no drawing area has no aspect ratio; the frame then projects as for a square
// one, which draws nothing visible but keeps the animation going.
static double aspectRatio() {
  if (windowHeight == 0) return 1.0;
  return static_cast<double>(windowWidth) / static_cast<double>(windowHeight);
}

void drawScene() {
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
