#include "scene/gravity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/scene.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "shared/scene_test.h"

class Gravity : public SceneTest {};

static Body at(float x, float y, float z, float mass) {
  Body body{};
  body.position[0] = x;
  body.position[1] = y;
  body.position[2] = z;
  body.mass = mass;
  return body;
}

// A scene of the given clumps, each with the same points.
static void makeScene(const std::vector<Body>& clumpBodies, const std::vector<Body>& points) {
  clumpCount = static_cast<int>(clumpBodies.size());
  pointsPerClump = static_cast<int>(points.size());
  ASSERT_TRUE(allocateScene());
  for (int c = 0; c < clumpCount; ++c) {
    clumps[c] = clumpBodies[c];
    for (int p = 0; p < pointsPerClump; ++p) clumpPoints[c][p] = points[p];
  }
}

static void expectBody(const Body& body, const float position[3], const float velocity[3],
                       const float pull[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(body.position[axis], position[axis]) << "position " << axis;
    EXPECT_EQ(body.velocity[axis], velocity[axis]) << "velocity " << axis;
    EXPECT_EQ(body.pull[axis], pull[axis]) << "pull " << axis;
  }
}

TEST_F(Gravity, PointAtTwentyFromAClump) {
  makeScene({at(0, 0, 0, 1000)}, {at(20, 0, 0, 1)});
  stepPoints();
  // k = -(0.005f * 1000) / 400 rounds to -0.012499999f; the pull is k times the raw difference.
  const float k = static_cast<float>(-(static_cast<double>(0.005f) * 1000.0) / 400.0);
  EXPECT_EQ(k, -0.012499999f);
  const float pull[3] = {k * 20.0f, 0, 0};
  const float position[3] = {20.0f + pull[0], 0, 0};
  expectBody(clumpPoints[0][0], position, pull, pull);
  EXPECT_FLOAT_EQ(clumpPoints[0][0].position[0], 19.75f);
}

TEST_F(Gravity, LaterClumpSeesTheEarlierOneAlreadyMoved) {
  makeScene({at(0, 0, 0, 1000), at(100, 0, 0, 1000)}, {});
  stepClumps();
  const float first[3] = {0.049999997f, 0, 0};
  expectBody(clumps[0], first, first, first);
  // Measured from 0.049999997: r = 99.949997.
  EXPECT_FLOAT_EQ(clumps[1].pull[0], -0.050025f);
  EXPECT_FLOAT_EQ(clumps[1].position[0], 99.949974f);
  EXPECT_EQ(clumps[1].velocity[0], clumps[1].pull[0]);
}

TEST_F(Gravity, CutOffAtTenIsStrict) {
  struct Case {
    float x;
    bool pulled;
    const char* why;
  };
  const Case cases[] = {
      {10.0f, false, "exactly at the cut-off"},
      {std::nextafter(10.0f, 11.0f), true, "the next float beyond it"},
      {0.0f, false, "coincident with the clump: no division by zero"},
      {NAN, false, "a distance that is not a number: k is 0, so only x takes the NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    makeScene({at(0, 0, 0, 1000)}, {at(c.x, 0, 0, 1)});
    stepPoints();
    const Body& point = clumpPoints[0][0];
    if (c.pulled) {
      EXPECT_LT(point.pull[0], 0.0f);
      EXPECT_GT(point.pull[0], -0.5f);
      EXPECT_NEAR(point.pull[0], -0.5f, 1e-5f);
    } else if (!std::isnan(c.x)) {
      EXPECT_EQ(point.pull[0], 0.0f);
      EXPECT_EQ(point.velocity[0], 0.0f);
    }
    EXPECT_EQ(point.pull[1], 0.0f);
    EXPECT_EQ(point.velocity[1], 0.0f);
  }
}

TEST_F(Gravity, CoincidentClumpsAndASingleClumpStayPut) {
  makeScene({at(5, 5, 5, 1000), at(5, 5, 5, 1000)}, {});
  stepClumps();
  for (const Body& clump : {clumps[0], clumps[1]}) {
    EXPECT_EQ(clump.position[0], 5.0f);
    EXPECT_EQ(clump.pull[0], 0.0f);
  }

  // Its only pair is skipped, so a lone clump does not even coast.
  Body moving = at(1, 2, 3, 1000);
  moving.velocity[0] = 4.0f;
  makeScene({moving}, {at(50, 0, 0, 1)});
  stepClumps();
  EXPECT_TRUE(sameBits(clumps[0], moving));
  stepPoints();
  EXPECT_NE(clumpPoints[0][0].position[0], 50.0f);
}

TEST_F(Gravity, PointCoastsOncePerClumpAndKeepsOnlyTheLastPull) {
  // Within the cut-off of both clumps, before and after its first move.
  Body point = at(0, 0, 0, 1);
  point.velocity[1] = 1.0f;
  makeScene({at(3, 0, 0, 1000), at(0, 4, 0, 1000)}, {point});
  stepPoints();
  const Body& moved = clumpPoints[0][0];
  // Both clumps are within 10, so the point coasts twice: once per clump.
  EXPECT_EQ(moved.position[1], 2.0f);
  EXPECT_EQ(moved.pull[0], 0.0f);

  makeScene({at(0, 0, 0, 1000), at(500, 0, 0, 1000)}, {at(100, 0, 0, 1)});
  stepPoints();
  // The pull left behind is clump 1's alone, pointing towards it (+x), although clump 0 pulled -x.
  EXPECT_GT(clumpPoints[0][0].pull[0], 0.0f);
  EXPECT_NEAR(clumpPoints[0][0].pull[0], 5.0f / 400.0f, 1e-4f);
}

TEST_F(Gravity, ZeroCountsBoundTheirLoops) {
  // No points: stepPoints has nothing to move, but the clumps still pull each other.
  makeScene({at(0, 0, 0, 1000), at(100, 0, 0, 1000)}, {});
  const std::uint64_t before = hashScene();
  stepPoints();
  EXPECT_EQ(hashScene(), before);
  stepClumps();
  EXPECT_NE(hashScene(), before);

  // No clumps and so no storage at all: any access by either step is caught by the sanitizer
  // and valgrind runs of this test.
  makeScene({}, {});
  ASSERT_EQ(clumps, nullptr);
  stepPoints();
  stepClumps();
}
