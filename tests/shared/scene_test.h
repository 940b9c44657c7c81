#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "scene/storage.h"
#include "shared/scene_fixture.h"

// The scene storage limit during a test, so that refusals do not depend on the memory of the
// machine.
constexpr std::size_t testStorageLimit = std::size_t{1} << 30;

// Every test starts as the process does, with no scene storage and every process-wide variable of
// the scene at its start value, but for the storage limit, testStorageLimit; and leaves the
// process so again. Base is the fixture this extends: testing::Test, or Highway's fixture that
// runs a test once per instruction set.
template <class Base = testing::Test>
class SceneFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    resetScene();
    sceneStorageLimit = testStorageLimit;
  }
  void TearDown() override {
    resetScene();
    Base::TearDown();
  }
};

using SceneTest = SceneFixture<>;
