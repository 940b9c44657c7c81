#pragma once

#include <gtest/gtest.h>

#include "hwy/highway.h"
#include "hwy/tests/hwy_gtest.h"
#include "shared/scene_test.h"

// Runs each test once for every instruction set the machine runs, named after it, with dispatch
// forced to it; Highway's TearDown gives dispatch back to the machine whatever the test did.
// dispatchedTarget names the set a fast operation runs on. Instantiate a suite with
// HWY_TARGET_INSTANTIATE_TEST_SUITE_P.
template <const char* (*dispatchedTarget)()>
class TargetSceneTest : public SceneFixture<hwy::TestWithParamTarget> {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // A test on a set that dispatch does not reach would check another one.
    ASSERT_STREQ(dispatchedTarget(), hwy::TargetName(GetParam()));
  }
};
