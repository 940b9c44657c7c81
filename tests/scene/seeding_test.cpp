/*
 * Checks the scalar seeding against layouts worked out in advance and against rules that hold for
 * every layout. A scene is seeded by drawing all clumps first and then the points clump by clump,
 * all from the one shared randomState, so the number of draws taken is as much part of the result
 * as the positions. The tests therefore compare drawsBetween with counts of attempts as well as
 * looking at bodies. Single points are studied by setting the state just before a chosen first
 * attempt and calling seedPoint directly, without any clump draws in between.
 */
#include "scene/seeding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene/random.h"
#include "scene/seeding_passes.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "shared/scene_test.h"

class Seeding : public SceneTest {};

TEST_F(Seeding, DefaultSceneFromSeedOne) {
  setUpScene(8, 500, 512, 512, 1);
  const float expected[8][3] = {{-17, 194, -182}, {87, 200, -248}, {-221, -245, -83},
                                {-158, -134, 76}, {47, -142, 219}, {-111, -137, -228},
                                {-93, -83, -129}, {62, -28, -15}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(clumps[i].position[axis], expected[i][axis]);
      EXPECT_EQ(clumps[i].velocity[axis], 0.0f);
      EXPECT_EQ(clumps[i].pull[axis], 0.0f);
    }
    EXPECT_EQ(clumps[i].mass, 1000.0f);
  }

  // Clump 0 is at (-17, 194) and the accepted offsets are 45 and 14, which gives (28, 208). The
  // divisor 3377 below is 45 * 45 + 14 * 14 + 34 * 34, the squared distance in three dimensions.
  const Body& first = clumpPoints[0][0];
  EXPECT_EQ(first.position[0], 28.0f);
  EXPECT_EQ(first.position[1], 208.0f);
  // -182 + 1700 / 3377, rounded once to float.
  EXPECT_EQ(first.position[2], static_cast<float>(1700.0 / 3377.0 - 182.0));
  EXPECT_FLOAT_EQ(first.position[2], -181.49659729f);
  // The velocity is at right angles to the planar offset (45, 14) with a speed of 1.6: (-14, 45) *
  // 1.6 / sqrt(2221). The root is rounded to float before the division in double, and the quotient
  // is rounded again; another order could change the last bit.
  EXPECT_EQ(first.velocity[0], static_cast<float>(-(14.0 * 1.6) / std::sqrt(45.0f * 45 + 14 * 14)));
  EXPECT_FLOAT_EQ(first.velocity[0], -0.47530648f);
  EXPECT_FLOAT_EQ(first.velocity[1], 1.5277709f);
  EXPECT_EQ(first.velocity[2], 0.0f);
  EXPECT_EQ(first.mass, 1.0f);

  EXPECT_EQ(drawsBetween(1, randomState), 604772);

  // The same seeding pass by pass, counting attempts: 6 draws per clump, 6 per attempt, 2 per
  // point.
  randomSeed(1);
  seedClumps(512, 512);
  long attempts = 0;
  for (int c = 0; c < clumpCount; ++c) {
    for (int j = 0; j < pointsPerClump; ++j) {
      attempts += seedPoint(clumpPoints[c][j], clumps[c], 512, 512);
    }
  }
  EXPECT_EQ(attempts, 99454);
  // With 99,454 attempts this is 48 + 596,724 + 8,000 = 604,772, the total that the single call
  // above consumed.
  EXPECT_EQ(drawsBetween(1, randomState), 6 * 8 + 6 * attempts + 2 * 4000);
}

TEST_F(Seeding, FirstPointIsAcceptedAtItsEighthAttempt) {
  // All eight clumps are needed although only clump 0 gets a point here: their 48 draws decide
  // where in the sequence the first point begins.
  clumpCount = 8;
  pointsPerClump = 1;
  allocateScene();
  randomSeed(1);
  seedClumps(512, 512);
  const std::uint32_t afterClumps = randomState;
  Body point;
  EXPECT_EQ(seedPoint(point, clumps[0], 512, 512), 8);
  EXPECT_EQ(drawsBetween(afterClumps, randomState), 8 * 6 + 2);
  // Offsets 45, 14 and -34 from clump 0 at (-17, 194, -182); z is then replaced.
  EXPECT_EQ(point.position[0] - clumps[0].position[0], 45.0f);
  EXPECT_EQ(point.position[1] - clumps[0].position[1], 14.0f);
}

TEST_F(Seeding, ClumpsWithoutPointsTakeSixDrawsEach) {
  setUpScene(3, 0, 512, 512, 1);
  EXPECT_EQ(drawsBetween(1, randomState), 18);
}

TEST_F(Seeding, EveryLayoutStaysWithinTheWindowBounds) {
  struct Case {
    int width, height;
    float clumpX, clumpY, offsetX, offsetY, radius;
    const char* why;
  };
  // The bounds follow from whole-number division: 511 / 2 = 255 for clumps, 511 / 4 = 127 for
  // offsets and 512 / 6 = 85 for the radius. At 640 by 480 the smaller extent gives 480 / 6 = 80.
  const Case cases[] = {
      {512, 512, 255, 255, 127, 127, 85, "the start-up extent"},
      {640, 480, 319, 239, 159, 119, 80, "the height sets the radius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setUpScene(9, 300, c.width, c.height, 12345);
    for (int i = 0; i < clumpCount; ++i) {
      const Body& clump = clumps[i];
      EXPECT_LE(std::fabs(clump.position[0]), c.clumpX);
      EXPECT_LE(std::fabs(clump.position[1]), c.clumpY);
      // Depth is bounded by the width, as x is; the height plays no part in it.
      EXPECT_LE(std::fabs(clump.position[2]), c.clumpX);
      for (int j = 0; j < pointsPerClump; ++j) {
        const Body& point = clumpPoints[i][j];
        const float dx = point.position[0] - clump.position[0];
        const float dy = point.position[1] - clump.position[1];
        EXPECT_LE(std::fabs(dx), c.offsetX);
        EXPECT_LE(std::fabs(dy), c.offsetY);
        // Acceptance limits the distance in three dimensions, so the planar part cannot exceed the
        // radius either. The z offset is replaced after acceptance and can only be checked for
        // being finite.
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), c.radius);
        EXPECT_TRUE(std::isfinite(point.position[2]));
        EXPECT_TRUE(std::isfinite(point.velocity[0]) && std::isfinite(point.velocity[1]));
      }
    }
  }
}

// Decodes the offsets of a point's first attempt from a random state, independently of seeding.
static void firstAttemptOffsets(std::uint32_t state, int extent, int offsets[3]) {
  const int divisors[3] = {4, 4, 1};
  for (int axis = 0; axis < 3; ++axis) {
    state = jumpState(randomStep, state);
    const bool negative = ((state >> 16) & 1u) != 0;
    state = jumpState(randomStep, state);
    // The remainder is taken before the division: a draw of 700 at extent 512 gives 188, then 47
    // for x or y. Dividing first would give 175, beyond the largest offset of 127.
    const int magnitude = static_cast<int>((state >> 16) & static_cast<std::uint32_t>(randomMax)) %
                          extent / divisors[axis];
    offsets[axis] = negative ? -magnitude : magnitude;
  }
}

TEST_F(Seeding, AcceptanceRadiusIsInclusive) {
  // The states were found by searching for the first state whose first attempt draws the offsets.
  struct Case {
    std::uint32_t state;
    int offsets[3];
    bool accepted;
    const char* why;
  };
  const Case cases[] = {
      {13183895, {36, 77, 0}, true, "d is exactly 85, the radius"},
      {18517487, {0, 85, 1}, false, "d is about 85.006, just beyond it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int drawn[3];
    firstAttemptOffsets(c.state, 512, drawn);
    // Confirms that the state still yields the intended offsets, since otherwise the verdict below
    // would concern some other point.
    ASSERT_EQ(std::vector<int>(drawn, drawn + 3), std::vector<int>(c.offsets, c.offsets + 3));
    Body clump{};
    Body point{};
    randomSeed(c.state);
    const int attempts = seedPoint(point, clump, 512, 512);
    // A rejected first attempt makes seedPoint draw again, so a count above 1 is how rejection
    // shows.
    EXPECT_EQ(attempts == 1, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(point.position[0], 36.0f);
      EXPECT_EQ(point.position[1], 77.0f);
    }
  }
}

TEST_F(Seeding, DegenerateOffsetsLeaveNoNonFiniteValue) {
  // Offsets (0, 0, z) put a point on its clump's axis, (0, 0, 0) on the clump itself. Any window
  // extent below 6 would accept nothing else, so such extents seed as 512 does.
  struct Case {
    int width, height;
    const char* why;
  };
  // Each extent is replaced on its own: 3 by 700 seeds as 512 by 700, while 0 by 0 seeds as 512 by
  // 512.
  const Case cases[] = {
      {512, 512, "the start-up extent"},
      {512, 4, "a height below 6"},
      {0, 0, "no drawing area"},
      {3, 700, "a width below 6"},
      {-5, 1, "a negative width and a height of 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setUpScene(8, 4000, c.width, c.height, 7);
    for (const Body& body : sceneBodies()) {
      for (int axis = 0; axis < 3; ++axis) {
        ASSERT_TRUE(std::isfinite(body.position[axis]));
        ASSERT_TRUE(std::isfinite(body.velocity[axis]));
      }
    }
  }
}

TEST_F(Seeding, PointOnTheAxisRestsAndPointOnTheClumpStaysInItsPlane) {
  // The first states whose first attempt draws offsets (0, 0, 7) and (0, 0, 0), found by search.
  const std::uint32_t onAxis = 19910893, onClump = 10443286;
  int drawn[3];
  firstAttemptOffsets(onAxis, 512, drawn);
  ASSERT_EQ(std::vector<int>(drawn, drawn + 3), (std::vector<int>{0, 0, 7}));
  firstAttemptOffsets(onClump, 512, drawn);
  ASSERT_EQ(std::vector<int>(drawn, drawn + 3), (std::vector<int>{0, 0, 0}));
  Body clump{};
  // A depth other than 0 tells a point left in its clump's plane from one whose z was merely
  // zeroed.
  clump.position[2] = 40.0f;
  Body point{};
  randomSeed(onAxis);
  ASSERT_EQ(seedPoint(point, clump, 512, 512), 1);
  // The planar distance is 0 here, so the usual quotient for the velocity would be 0 / 0, not a
  // number.
  EXPECT_EQ(point.velocity[0], 0.0f);
  EXPECT_EQ(point.velocity[1], 0.0f);
  // n = 50 * 123 over d squared = 49: a point off the clump keeps its z as it comes.
  EXPECT_EQ(point.position[2], static_cast<float>(123.0 * 50 / 49.0 + 40.0));

  randomSeed(onClump);
  ASSERT_EQ(seedPoint(point, clump, 512, 512), 1);
  // With all offsets 0 the squared distance is 0 as well, so no quotient is added and z equals the
  // clump's.
  EXPECT_EQ(point.position[2], 40.0f);
  EXPECT_EQ(point.velocity[0], 0.0f);
}

TEST_F(Seeding, ConsecutiveSeedingsDiffer) {
  setUpScene(8, 500, 512, 512, 1);
  const std::uint64_t first = hashScene();
  // No reseeding in between: this call continues from the state the first layout left behind.
  seedScene();
  EXPECT_NE(hashScene(), first);
}
