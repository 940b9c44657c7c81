#include "viewer/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/gravity.h"
#include "shared/scene_fixture.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/render.h"
#include "viewer/window_mode.h"
#include "viewer/window_visibility.h"
#include "viewer_fixture.h"
#include "x11_recorder.h"

namespace {

class Frame : public ViewerTest {};

TEST_F(Frame, StepsOnceThenDrawsTheSceneItStepped) {
  setUpScene(3, 3, 512, 512, 1);
  rotationY = 30;
  rotationX = -20;
  cameraDistance = -1440;
  onDisplay();
  const std::vector<std::string> frame = glCalls;
  const std::uint64_t drawn = hashScene();

  // The frame shows the scene after exactly one tick of its own, and draws nothing else.
  setUpScene(3, 3, 512, 512, 1);
  stepPoints();
  stepClumps();
  EXPECT_EQ(hashScene(), drawn);
  glCalls.clear();
  drawScene();
  EXPECT_EQ(frame, glCalls);
}

TEST_F(Frame, SinglePointDrawsNothingVisibleButStillAdvances) {
  setUpScene(1, 1, 512, 512, 1);
  const std::uint64_t before = hashScene();
  onDisplay();
  EXPECT_NE(hashScene(), before);
  EXPECT_EQ(glCalls.size(), 19u) << "the calls around an empty batch, and one vertex";
}

TEST_F(Frame, FrameDrawnWhileCountedHiddenCountsTheWindowShown) {
  // A report of the window shown again can go missing; a frame GLUT draws shows it can be seen.
  clumpCount = 0;
  onVisibility(GLUT_NOT_VISIBLE);
  onDisplay();
  EXPECT_TRUE(glutReportsVisible);
  EXPECT_FALSE(windowHidden());
}

TEST_F(Frame, NothingIsDrawnWhileTheWindowIsTooLarge) {
  setUpScene(3, 3, 512, 512, 1);
  const std::uint64_t before = hashScene();
  onReshape(32767, 32767);
  glCalls.clear();
  onDisplay();
  EXPECT_EQ(glCalls, std::vector<std::string>{}) << "no GL call: Mesa sizes its buffers by then";
  EXPECT_EQ(hashScene(), before);
  onReshape(16384, 16384);
  glCalls.clear();
  onDisplay();
  ASSERT_FALSE(glCalls.empty());
  EXPECT_EQ(glCalls.back(), "glutSwapBuffers()");
}

TEST_F(Frame, AWindowMadeTooLargeBeforeGlutHeardOfItIsNotDrawn) {
  // The own connection's report came after GLUT had read its events for the frame.
  clumpCount = 0;
  watchedWidthAnswer = 32767;
  watchedHeightAnswer = 4000;
  onDisplay();
  EXPECT_EQ(glCalls, (std::vector<std::string>{"limitCurrentWindowSize(16384)",
                                               "glutReshapeWindow(16384, 4000)"}));
  EXPECT_TRUE(windowTooLarge);
}

}  // namespace
