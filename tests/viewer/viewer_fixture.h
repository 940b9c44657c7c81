#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "scene/body.h"
#include "scene/random.h"
#include "scene/storage.h"
#include "viewer/input.h"
#include "viewer/render.h"

// Puts every process-wide variable of the viewer and the scene back to its start value.
class ViewerTest : public testing::Test {
 protected:
  void SetUp() override {
    resetRecorder();
    rotationY = 0;
    rotationX = 0;
    cameraDistance = -1500;
    dragAnchorX = 0;
    dragAnchorY = 0;
    zoomDrag = 0;
    savedWindowX = 50;
    savedWindowY = 50;
    savedWindowWidth = 512;
    savedWindowHeight = 512;
    clumpCount = 8;
    pointsPerClump = 500;
    windowWidth = 512;
    windowHeight = 512;
    randomSeed(1);
    // A fixed limit, so that refusals do not depend on the memory of the machine.
    sceneStorageLimit = std::size_t{1} << 30;
  }
  void TearDown() override { sceneStorageLimit = physicalMemoryBytes(); }
};
