#include <gtest/gtest.h>

#include <cstdint>

#include "scene/gravity.h"
#include "shared/scene_fixture.h"
#include "shared/scene_test.h"

class Golden : public SceneTest {};

// The whole state after a number of ticks, hashed as raw bytes. The constants were produced by
// this straightforward step when its worked examples passed, and guard every later rewrite of
// the step or the seeding: any change of a single bit changes the hash.
TEST_F(Golden, StateAfterHundredTicks) {
  struct Case {
    int clumps, points;
    std::uint64_t hash;
    const char* why;
  };
  const Case cases[] = {
      {8, 500, 0x3ff2c9c11b5d09afull, "the default scene from seed 1"},
      {3, 777, 0x6bead06b8218f0c0ull, "odd points: segments and vector tails"},
  };
  // The fast step and the reference loop it is measured against must both still give them.
  void (*const steps[])() = {stepPoints, stepPointsReference};
  for (const Case& c : cases) {
    for (void (*const step)() : steps) {
      SCOPED_TRACE(testing::Message() << c.why << (step == stepPoints ? "" : ", reference"));
      setUpScene(c.clumps, c.points, 512, 512, 1);
      for (int tick = 0; tick < 100; ++tick) {
        step();
        stepClumps();
      }
      EXPECT_EQ(hashScene(), c.hash) << std::hex << hashScene();
    }
  }
}
