#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "scene/gravity.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "shared/targets.h"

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

// Calls check once for every instruction set the machine runs, with dispatch forced to it.
template <class Check>
static void onEveryTarget(Check check) {
  const std::vector<std::int64_t> targets = runnableTargets();
  ASSERT_FALSE(targets.empty());
  for (const std::int64_t target : targets) {
    SCOPED_TRACE(targetName(target));
    forceTarget(target);
    ASSERT_STREQ(stepPointsTarget(), targetName(target));
    check();
  }
  releaseTarget();
}

TEST(FastStep, DispatchReachesTheOneLaneFallback) {
  // The narrowest set is always runnable; without it the tails of every wider one go untested
  // against a plain loop of one lane.
  const std::vector<std::int64_t> targets = runnableTargets();
  ASSERT_GE(targets.size(), 2u);
  EXPECT_STREQ(targetName(targets.back()), "SCALAR");
  forceTarget(targets.back());
  EXPECT_STREQ(stepPointsTarget(), targetName(targets.back()));
  releaseTarget();
  EXPECT_STREQ(stepPointsTarget(), targetName(targets.front()));
}

TEST(FastStep, SeededScenesMatchTheReferenceTickByTick) {
  struct Case {
    int clumps, points, ticks;
    const char* why;
  };
  const Case cases[] = {
      {8, 500, 100, "the default scene, the first golden fixture"},
      {3, 777, 100, "odd points, the second golden fixture"},
      {1, 1, 50, "one clump and one point: a single lane of a vector"},
      {1, 130, 50, "one clump, a whole block and a tail of two"},
      {9, 13, 50, "nine clumps, points fewer than two wide vectors"},
      {9, 64, 30, "an even count, a multiple of every width"},
      {9, 131, 30, "past a block by three: tails of every width"},
      {2, 6, 50, "an even count that is no multiple of four"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    onEveryTarget([&] {
      setUpScene(c.clumps, c.points, 512, 512, 1);
      expectSameTicks(c.ticks);
    });
  }
}

TEST(FastStep, EmptyCountsChangeNothing) {
  struct Case {
    int clumps, points;
  };
  const Case cases[] = {{0, 10}, {4, 0}, {-3, 5}, {3, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clumps << " clumps of " << c.points);
    onEveryTarget([&] {
      setUpScene(c.clumps, c.points, 512, 512, 1);
      const std::uint64_t before = hashScene();
      stepPoints();
      EXPECT_EQ(hashScene(), before);
    });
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

TEST(FastStep, RandomStatesMatchTheReferenceOverTwoHundredTicks) {
  struct Case {
    int clumps, points;
    std::uint32_t seed;
  };
  const Case cases[] = {{9, 37, 1}, {1, 21, 2}, {4, 40, 3}, {7, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clumps << " clumps of " << c.points);
    onEveryTarget([&] {
      setUpRandomScene(c.clumps, c.points, c.seed);
      expectSameTicks(200);
    });
  }
}

TEST(FastStep, ValuesAtTheEdgesMatchTheReference) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float beyondTen = std::nextafter(10.0f, 11.0f);
  // Offsets of a point from clump 0, which sits at the origin.
  const float offsets[][3] = {
      {10.0f, 0, 0},       {beyondTen, 0, 0}, {0, 0, 0},           {6.0f, 8.0f, 0},
      {0, -10.0f, 0},      {nan, 0, 0},       {inf, 0, 0},         {0, -inf, 3.0f},
      {1e30f, 1e30f, 0},   {3e38f, 0, 0},     {1e-40f, 0, 20.0f},  {2e19f, 0, 0},
      {0, 1e-30f, 1e-30f}, {-20.0f, 0, 0},    {1e6f, -1e6f, 1e6f},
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
    onEveryTarget([&] {
      clumpCount = 2;
      pointsPerClump = count;
      ASSERT_TRUE(allocateScene());
      clumps[0] = Body{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1000.0f};
      clumps[1] = Body{{other.x, 0, 0}, {0, 0, 0}, {0, 0, 0}, other.mass};
      for (int c = 0; c < clumpCount; ++c) {
        for (int p = 0; p < count; ++p) {
          Body& point = clumpPoints[c][p];
          point = Body{{offsets[p][0], offsets[p][1], offsets[p][2]}, {0, 0.5f, 0}, {0, 0, 0}, 1};
        }
      }
      expectSameTicks(3);
    });
  }
}
