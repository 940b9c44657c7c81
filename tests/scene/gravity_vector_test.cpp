#include "scene/gravity_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "hwy/highway.h"
#include "scene/gravity.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "shared/target_test.h"

// Runs the fast step and the reference step side by side from the scene as it stands, tick after
// tick, and expects the same bits in every body after every tick.
static void expectSameTicks(int ticks) {
  std::vector<Body> reference = sceneBodies();
  std::vector<Body> fast = reference;
  for (int tick = 0; tick < ticks; ++tick) {
    restoreScene(reference);
    stepPointsReference();
    stepClumps();
    reference = sceneBodies();
    restoreScene(fast);
    stepPoints();
    stepClumps();
    fast = sceneBodies();
    const long body = firstDifference(reference, fast);
    ASSERT_EQ(body, -1) << "tick " << tick << ", body " << body << " of " << fast.size();
  }
}

class FastStep : public TargetSceneTest<stepPointsTarget> {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(FastStep);

TEST(FastStepTargets, DispatchReachesTheOneLaneFallback) {
  // The narrowest set is always runnable; without it the tails of every wider one go untested
  // against a plain loop of one lane.
  const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
  ASSERT_GE(targets.size(), 2u);
  EXPECT_STREQ(hwy::TargetName(targets.back()), "SCALAR");
  // Released, as after every per-target test, dispatch goes back to the widest.
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_STREQ(stepPointsTarget(), hwy::TargetName(targets.front()));
}

TEST_P(FastStep, SeededScenesMatchTheReferenceTickByTick) {
  struct Case {
    int clumps, points, ticks;
    const char* why;
  };
  const Case cases[] = {
      {8, 500, 100, "the default scene, the first golden fixture"},
      {3, 777, 100, "odd points, the second golden fixture"},
      {1, 1, 50, "one clump and one point: a single lane of a vector"},
      {1, 130, 50, "one clump, a whole block and a tail of two"},
      {1, 32, 30, "one clump, two vectors of sixteen: the least the points' pipeline takes"},
      {1, 271, 20, "one clump, turns of the points' pipeline and a tail a point short of a span"},
      {9, 13, 50, "nine clumps, points fewer than two wide vectors"},
      {9, 64, 30, "an even count, a multiple of every width"},
      {9, 131, 30, "past a block by three: tails of every width"},
      {2, 6, 50, "an even count that is no multiple of four"},
      {9, 192, 30, "three vectors of every width exactly: no tail at all"},
      {3, 150, 30, "the fewest clumps for two spans side by side, then one span and a tail"},
      {2, 200, 30, "two clumps: turns of the points' pipeline, or one span at a time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setUpScene(c.clumps, c.points, 512, 512, 1);
    expectSameTicks(c.ticks);
  }
}

TEST_P(FastStep, EmptyCountsChangeNothing) {
  struct Case {
    int clumps, points;
    const char* why;
  };
  const Case cases[] = {
      {0, 10, "no clumps"},
      {4, 0, "clumps without points"},
      {-3, 5, "a negative clump count"},
      {3, -2, "a negative point count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setUpScene(c.clumps, c.points, 512, 512, 1);
    const std::uint64_t before = hashScene();
    stepPoints();
    EXPECT_EQ(hashScene(), before);
  }
}

// A state no seeding gives: clumps of any mass anywhere, points at any distance with any
// velocity, the cut-off crossed often. Offsets of very different sizes along the three axes make
// the sums of squares round, so that any change of the order of operations shows.
static void setUpRandomScene(int clumpTotal, int points, std::uint32_t seed) {
  clumpCount = clumpTotal;
  pointsPerClump = points;
  ASSERT_TRUE(allocateScene());
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> place(-300.0f, 300.0f);
  std::uniform_real_distribution<float> exponent(-4.0f, 2.5f);
  std::bernoulli_distribution negative(0.5);
  auto near = [&](std::mt19937& g) {
    const float size = std::pow(10.0f, exponent(g));
    return negative(g) ? -size : size;
  };
  std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
  std::uniform_real_distribution<float> mass(1.0f, 5000.0f);
  for (int c = 0; c < clumpCount; ++c) {
    Body& clump = clumps[c];
    for (int axis = 0; axis < 3; ++axis) {
      clump.position[axis] = place(generator);
      clump.velocity[axis] = speed(generator);
      clump.pull[axis] = speed(generator);
    }
    clump.mass = mass(generator);
  }
  for (int c = 0; c < clumpCount; ++c) {
    for (int p = 0; p < pointsPerClump; ++p) {
      Body& point = clumpPoints[c][p];
      // Every other point starts close to its clump, inside or near the cut-off.
      for (int axis = 0; axis < 3; ++axis) {
        point.position[axis] =
            p % 2 == 0 ? clumps[c].position[axis] + near(generator) : place(generator);
        point.velocity[axis] = speed(generator);
        point.pull[axis] = speed(generator);
      }
      point.mass = mass(generator);
    }
  }
}

TEST_P(FastStep, RandomStatesMatchTheReferenceOverTwoHundredTicks) {
  struct Case {
    int clumps, points;
    std::uint32_t seed;
    const char* why;
  };
  const Case cases[] = {
      {9, 37, 1, "nine clumps, an odd count: tails of every width"},
      {1, 21, 2, "one clump: one pair a point each tick"},
      {1, 213, 5, "one clump, the points' pipeline and a tail of every width"},
      {2, 150, 5, "two clumps of different masses through turns of the points' pipeline"},
      {4, 40, 3, "a count that fills eight-lane vectors but not sixteen-lane ones"},
      {7, 3, 4, "fewer points than the narrowest vector"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setUpRandomScene(c.clumps, c.points, c.seed);
    expectSameTicks(200);
  }
}

TEST_P(FastStep, ValuesAtTheEdgesMatchTheReference) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float beyondTen = std::nextafter(10.0f, 11.0f);
  // Offsets of a point from clump 0, which sits at the origin. Every clump gets all of them as its
  // points, in this order.
  struct Offset {
    float x, y, z;
    const char* why;
  };
  const Offset offsets[] = {
      {10.0f, 0, 0, "exactly at the cut-off"},
      {beyondTen, 0, 0, "the next float beyond the cut-off"},
      {0, 0, 0, "on the clump: a distance of 0"},
      {6.0f, 8.0f, 0, "a distance of exactly 10 from two axes"},
      {0, -10.0f, 0, "at the cut-off along negative y"},
      {nan, 0, 0, "a position that is not a number"},
      {inf, 0, 0, "infinitely far"},
      {0, -inf, 3.0f, "infinitely far below, with a finite z"},
      {1e30f, 1e30f, 0, "squares beyond the float range that double holds"},
      {3e38f, 0, 0, "near the float maximum"},
      {1e-40f, 0, 20.0f, "a subnormal offset beside a normal one"},
      {2e19f, 0, 0, "r * r just beyond the float range"},
      {0, 1e-30f, 1e-30f, "squares below the float range that double holds"},
      {-20.0f, 0, 0, "an ordinary point on the other side"},
      {1e6f, -1e6f, 1e6f, "far along every axis: a tiny coefficient times large offsets"},
  };
  const int count = static_cast<int>(sizeof offsets / sizeof offsets[0]);
  struct Clump {
    float x, mass;
    const char* why;
  };
  const Clump second[] = {
      {500.0f, 1000.0f, "a clump of the usual mass"},
      {50.0f, inf, "an infinite mass: coefficients beyond the float range"},
      {50.0f, 3e38f, "a mass near the float maximum"},
      {-7.0f, nan, "a mass that is not a number"},
  };
  for (const Clump& other : second) {
    SCOPED_TRACE(other.why);
    clumpCount = 2;
    pointsPerClump = count;
    ASSERT_TRUE(allocateScene());
    clumps[0] = Body{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1000.0f};
    clumps[1] = Body{{other.x, 0, 0}, {0, 0, 0}, {0, 0, 0}, other.mass};
    for (int c = 0; c < clumpCount; ++c) {
      for (int p = 0; p < count; ++p) {
        const Offset& at = offsets[p];
        clumpPoints[c][p] = Body{{at.x, at.y, at.z}, {0, 0.5f, 0}, {0, 0, 0}, 1};
      }
    }
    expectSameTicks(3);
  }
}
