#include "viewer/render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shared/scene_fixture.h"
#include "viewer/window_mode.h"
#include "viewer_fixture.h"

namespace {

class Render : public ViewerTest {};

std::string vertexCall(const Body& point) {
  char line[128];
  // %a writes the exact value in hexadecimal, so a coordinate that differs in its last bit still
  // fails the comparison.
  std::snprintf(line, sizeof line, "glVertex3f(%a, %a, %a)", point.position[0], point.position[1],
                point.position[2]);
  return line;
}

TEST_F(Render, DrawsEveryPointClumpByClumpAndStepsNothing) {
  setUpScene(3, 3, 512, 512, 1);
  rotationY = 30;
  rotationX = -20;
  cameraDistance = -1440;
  const std::uint64_t before = hashScene();
  // The expected vertices are entries 3 to 11, the 3 x 3 points; the three entries before them are
  // not drawn.
  const std::vector<Body> bodies = sceneBodies();
  drawScene();
  EXPECT_EQ(hashScene(), before);

  std::vector<std::string> expected = {
      "glClear(GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT)",
      "glMatrixMode(GL_MODELVIEW)",
      "glLoadIdentity()",
      "glPushMatrix()",
      "glRotatef(30, 0, 1, 0)",
      "glRotatef(-20, 1, 0, 0)",
      "glMatrixMode(GL_PROJECTION)",
      "glLoadIdentity()",
      "glPushMatrix()",
      "gluPerspective(70, 1, 0.8, 5000)",
      "glTranslatef(0, 0, -1440)",
      "glBegin(GL_LINES)",
      "glColor3ub(0, 150, 50)",
  };
  // Clump by clump, point by point: GL pairs vertices 0-1, 2-3 (clump 0's last with clump 1's
  // first), and so on; the ninth vertex forms no segment.
  for (int i = 3; i < 12; ++i) expected.push_back(vertexCall(bodies[i]));
  for (const char* call : {"glEnd()", "glPopMatrix()", "glMatrixMode(GL_MODELVIEW)",
                           "glPopMatrix()", "glutSwapBuffers()"}) {
    expected.push_back(call);
  }
  EXPECT_EQ(glCalls, expected);
}

TEST_F(Render, AspectFollowsTheWindowAndNeverDividesByZero) {
  struct Case {
    int width, height;
    const char* perspective;
    const char* why;
  };
  const Case cases[] = {
      {512, 512, "gluPerspective(70, 1, 0.8, 5000)", "the start-up window"},
      {800, 600, "gluPerspective(70, 1.3333333333333333, 0.8, 5000)", "wider than high"},
      {600, 800, "gluPerspective(70, 0.75, 0.8, 5000)", "higher than wide"},
      {640, 0, "gluPerspective(70, 1, 0.8, 5000)", "no drawing area: taken as square"},
  };
  setUpScene(0, 0, 512, 512, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    onReshape(c.width, c.height);
    EXPECT_EQ(glCalls,
              (std::vector<std::string>{"limitCurrentWindowSize(16384)",
                                        "glViewport(0, 0, " + std::to_string(c.width) + ", " +
                                            std::to_string(c.height) + ")",
                                        "glMatrixMode(GL_PROJECTION)", "glLoadIdentity()"}));
    EXPECT_EQ(windowWidth, c.width);
    EXPECT_EQ(windowHeight, c.height);
    glCalls.clear();
    drawScene();
    ASSERT_EQ(glCalls.size(), 18u);  // no clumps: the 21 calls less the vertices
    EXPECT_EQ(glCalls[9], c.perspective);
    glCalls.clear();
  }
}

}  // namespace
