#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "shared/scene_test.h"
#include "viewer/frame.h"
#include "viewer/frame_pacing.h"
#include "viewer/input.h"
#include "viewer/render.h"
#include "viewer/window_mode.h"
#include "viewer/window_visibility.h"

// Puts every process-wide variable of the viewer back to its start value, each group by the reset
// beside its definitions, and those of the scene as SceneFixture does. Base is the gtest fixture
// it extends, for tests run once per table row.
template <class Base = testing::Test>
class ViewerFixture : public SceneFixture<Base> {
 protected:
  void SetUp() override {
    SceneFixture<Base>::SetUp();
    resetRecorder();
    resetViewState();
    resetDragState();
    resetSavedWindowState();
    resetWindowSizeState();
    resetVisibilityState();
    resetPendingWindowModeState();
    resetFrameState();
    resetPacingState();
  }
};

using ViewerTest = ViewerFixture<>;
