#include "scene/seeding_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "scene/random.h"
#include "scene/seeding.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_draws.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "shared/target_test.h"

TEST(AcceptedSquareLimit, IsTheLastSumWhoseRoundedDistanceIsAccepted) {
  struct Case {
    int width, height;
    std::int32_t limit;
    const char* why;
  };
  const Case cases[] = {
      {512, 512, 85 * 85, "radius 85: 85.0059 for one more is already beyond it"},
      {640, 480, 80 * 80, "the height sets the radius"},
      {6, 6, 1, "radius 1: the square root of 2 is beyond"},
      {30000, 30000, 25000002,
       "radius 5000: sqrt(25000002) is within half a float step of 5000, so it rounds to it"},
      {300000, 300000, 2 * 8191 * 8191 + 32767 * 32767, "every offset that can be drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(acceptedSquareLimit(c.width, c.height), c.limit);
    const double radius = acceptanceRadius(c.width, c.height);
    auto accepted = [radius](double sum) { return static_cast<float>(std::sqrt(sum)) <= radius; };
    EXPECT_TRUE(accepted(c.limit));
    if (c.width < 300000) {
      EXPECT_FALSE(accepted(c.limit + 1.0));
    }
  }
}

TEST(WordDivisor, QuotientAndRemainderOfEveryDrawInSixteenBits) {
  std::vector<int> divisors;
  for (int divisor = 3; divisor <= 600; ++divisor) divisors.push_back(divisor);
  for (const int divisor : {640, 1023, 1024, 1080, 1920, 2560, 4096, 7681, 16383, 16384, 16385,
                            32767, 32768, 32769, 40000, 65536, 2147483647}) {
    divisors.push_back(divisor);
  }
  for (const int divisor : divisors) {
    const WordDivisor word = wordDivisor(divisor);
    for (std::uint32_t n = 0; n < 32768; ++n) {
      const std::uint32_t quotient = wordQuotient(word, n);
      ASSERT_EQ(quotient, n / static_cast<std::uint32_t>(divisor)) << n << " / " << divisor;
      // The remainder as word lanes compute it, every product and difference modulo 2^16.
      const std::uint16_t remainder = static_cast<std::uint16_t>(n - quotient * word.extent);
      ASSERT_EQ(remainder, n % static_cast<std::uint32_t>(divisor)) << n << " % " << divisor;
    }
  }
}

// The finish takes the roots of sums below 2^24 in float: for every such whole number the float
// root must be the double root rounded to float, which seedPoint takes.
TEST(RootInFloat, IsTheDoubleRootRoundedForEveryWholeNumberBelowTwoToThe24) {
  for (std::int32_t n = 0; n < std::int32_t{1} << 24; ++n) {
    const float narrow = std::sqrt(static_cast<float>(n));
    const float wide = static_cast<float>(std::sqrt(static_cast<double>(n)));
    ASSERT_EQ(narrow, wide) << n;
  }
}

// Seeds the scene with the reference and with the fast seeding from the same state and expects
// every body and the final random state to be the same bits.
static void expectSameSeeding(int clumpTotal, int points, int width, int height,
                              std::uint32_t seed) {
  setUpScene(clumpTotal, points, width, height, 0);
  randomSeed(seed);
  seedSceneReference();
  const std::vector<Body> reference = sceneBodies();
  const std::uint32_t referenceState = randomState;
  // Every field is overwritten: stale bits would show as a difference.
  for (int c = 0; c < clumpCount; ++c) {
    for (int p = 0; p < pointsPerClump; ++p) clumpPoints[c][p].position[1] = 12345.0f;
  }
  randomSeed(seed);
  seedScene();
  const long body = firstDifference(reference, sceneBodies());
  EXPECT_EQ(body, -1) << "body " << body;
  EXPECT_EQ(randomState, referenceState);
}

class FastSeeding : public TargetSceneTest<seedPointsTarget> {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(FastSeeding);

TEST_P(FastSeeding, SameDrawsAndLayout) {
  struct Case {
    int clumps, points, width, height;
    std::uint32_t seed;
    const char* why;
  };
  // The first states whose first attempt draws offsets (0, 0, 7) and (0, 0, 0), found by search,
  // less the six draws of one clump: the first point lands on its clump's axis or on its clump.
  const RandomJump oneClumpBack = randomJump((std::uint64_t{1} << 32) - 6);
  const std::uint32_t onAxis = jumpState(oneClumpBack, 19910893u);
  const std::uint32_t onClump = jumpState(oneClumpBack, 10443286u);
  const Case cases[] = {
      {8, 500, 512, 512, 1, "the default scene from seed 1"},
      {3, 300, 1920, 1080, 77, "a wide window: 75 attempts a point"},
      {2, 30, 1920, 60, 17, "a strip 32 times as wide: 19,000 attempts a point"},
      {2, 101, 640, 480, 5, "the height sets the radius"},
      {1, 40, 512, 512, onAxis, "the first point on its clump's axis"},
      {1, 40, 512, 512, onClump, "the first point on its clump"},
      {1, 1, 512, 512, 0xffffffffu, "one point"},
      {3, 0, 512, 512, 1, "clumps without points"},
      {0, 50, 512, 512, 1, "no clumps"},
      {4, 50, 6, 6, 9, "radius 1: nearly every attempt rejected"},
      {4, 50, 13, 100, 10, "radius 2, odd extents"},
      {3, 50, 512, 4, 11, "an extent below 6 seeds as 512"},
      {3, 50, 0, -7, 12, "no extent at all"},
      {3, 50, 40000, 40000, 13, "extents beyond every draw"},
      {2, 50, 32768, 50000, 16, "an extent of exactly 2^15"},
      {2, 50, 32768, 4096, 18, "powers of two up to 2^15, beyond the mask search"},
      {3, 200, 256, 512, 21, "powers of two up to 512, taller than wide: the mask search"},
      {3, 200, 512, 128, 22, "powers of two up to 512, wider than tall"},
      {4, 60, 8, 8, 23, "powers of two of radius 1"},
      {2, 100, 1024, 1024, 24, "the smallest square of powers of two beyond the mask search"},
      {2, 50, 65536, 8192, 19, "a power of two beyond 2^15 beside one below it"},
      {2, 200, 30000, 30000, 14, "a radius where rounding accepts sums beyond its square"},
      {2, 50, 300000, 300000, 15, "every first attempt accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    expectSameSeeding(c.clumps, c.points, c.width, c.height, c.seed);
  }
  // The two degenerate fixtures really are degenerate: both points on the clump's axis, and the
  // one on the clump left in its plane.
  struct Degenerate {
    std::uint32_t seed;
    bool onTheClump;
  };
  for (const Degenerate& c : {Degenerate{onAxis, false}, Degenerate{onClump, true}}) {
    SCOPED_TRACE(c.onTheClump ? "on the clump" : "on the axis");
    setUpScene(1, 40, 512, 512, c.seed);
    const Body& point = clumpPoints[0][0];
    EXPECT_EQ(point.position[0], clumps[0].position[0]);
    EXPECT_EQ(point.position[1], clumps[0].position[1]);
    EXPECT_EQ(point.velocity[0], 0.0f);
    EXPECT_EQ(point.position[2] == clumps[0].position[2], c.onTheClump);
  }
}

TEST_P(FastSeeding, ConsecutiveSeedingsContinueTheSameSequence) {
  setUpScene(4, 200, 800, 600, 3);
  seedScene();
  seedScene();
  const std::vector<Body> fast = sceneBodies();
  const std::uint32_t fastState = randomState;
  randomSeed(3);
  seedSceneReference();
  seedSceneReference();
  seedSceneReference();
  EXPECT_EQ(firstDifference(fast, sceneBodies()), -1);
  EXPECT_EQ(randomState, fastState);
}
