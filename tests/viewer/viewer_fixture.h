#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "shared/scene_test.h"
#include "viewer/frame_pacing.h"
#include "viewer/input.h"
#include "viewer/render.h"

// Puts every process-wide variable of the viewer back to its start value, and those of the scene
// as SceneFixture does. Base is the gtest fixture it extends, for tests run once per table row.
template <class Base = testing::Test>
class ViewerFixture : public SceneFixture<Base> {
 protected:
  void SetUp() override {
    SceneFixture<Base>::SetUp();
    resetRecorder();
    rotationY = rotationYAtStart;
    rotationX = rotationXAtStart;
    cameraDistance = cameraDistanceAtStart;
    windowVisible = windowVisibleAtStart;
    dragAnchorX = dragAnchorXAtStart;
    dragAnchorY = dragAnchorYAtStart;
    zoomDrag = zoomDragAtStart;
    savedWindowX = savedWindowXAtStart;
    savedWindowY = savedWindowYAtStart;
    savedWindowWidth = savedWindowWidthAtStart;
    savedWindowHeight = savedWindowHeightAtStart;
    layoutPending = layoutPendingAtStart;
    windowModePending = windowModePendingAtStart;
    refreshPeriod = refreshPeriodAtStart;
    refreshPeriodStale = refreshPeriodStaleAtStart;
    anyFrameStarted = anyFrameStartedAtStart;
    lastFrameDeadline = lastFrameDeadlineAtStart;
    frameTimerPending = frameTimerPendingAtStart;
  }
};

using ViewerTest = ViewerFixture<>;
