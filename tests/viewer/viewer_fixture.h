#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "shared/scene_test.h"
#include "viewer/input.h"
#include "viewer/render.h"
#include "x11_recorder.h"

// Puts every process-wide variable of the viewer back to its start value, and those of the scene
// as SceneFixture does. Base is the gtest fixture it extends, for tests run once per table row.
template <class Base = testing::Test>
class ViewerFixture : public SceneFixture<Base> {
 protected:
  void SetUp() override {
    SceneFixture<Base>::SetUp();
    resetRecorder();
    resetX11Recorder();
    rotationY = 0;
    rotationX = 0;
    cameraDistance = -1500;
    windowVisible = 1;
    dragAnchorX = 0;
    dragAnchorY = 0;
    zoomDrag = 0;
    savedWindowX = 50;
    savedWindowY = 50;
    savedWindowWidth = 512;
    savedWindowHeight = 512;
  }
};

using ViewerTest = ViewerFixture<>;
