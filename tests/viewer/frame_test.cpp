#include "viewer/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/gravity.h"
#include "shared/scene_fixture.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/render.h"
#include "viewer_fixture.h"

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

TEST_F(Frame, FrameDrawnWhileCountedHiddenPutsTheIdleCallbackBack) {
  // A report of the window shown again can go missing; a drawn frame shows it can be seen.
  installedCallbacks.idle = onIdle;
  clumpCount = 0;
  onVisibility(GLUT_NOT_VISIBLE);
  glCalls.clear();
  onDisplay();
  ASSERT_FALSE(glCalls.empty());
  EXPECT_EQ(glCalls.front(), "glutIdleFunc(onIdle)");
  EXPECT_EQ(installedCallbacks.idle, onIdle);
  EXPECT_EQ(windowVisible, 1);
}

}  // namespace
