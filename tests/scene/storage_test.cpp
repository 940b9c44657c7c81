#include "scene/storage.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "scene/scene.h"
#include "shared/scene_test.h"

class Storage : public SceneTest {};

TEST_F(Storage, ReallocationFollowsTheCounts) {
  struct Case {
    int clumps, points;
  };
  // Point arrays of the previous scene serve again only while their length is the same; tests
  // and the fuzzer change the points between allocations too.
  const Case cases[] = {{8, 500}, {3, 500}, {9, 500}, {9, 800}, {4, 800}, {9, 20}, {2, 0}, {5, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clumps << " clumps of " << c.points);
    clumpCount = c.clumps;
    pointsPerClump = c.points;
    ASSERT_TRUE(allocateScene());
    ASSERT_NE(clumps, nullptr);
    ASSERT_NE(clumpPoints, nullptr);
    // Every body of every array must be writable; AddressSanitizer sees any shortfall.
    for (int i = 0; i < c.clumps; ++i) {
      clumps[i] = Body{};
      for (int p = 0; p < pointsPerClump; ++p) clumpPoints[i][p] = Body{};
    }
  }
}

TEST_F(Storage, CountsOfZeroOrLessHoldNothing) {
  struct Case {
    int clumps, points;
    const char* why;
  };
  const Case cases[] = {
      {0, 500, "no clumps"},
      {-3, 500, "a negative clump count"},
      {8, 0, "clumps without points"},
      {8, -5, "a negative point count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clumpCount = c.clumps;
    pointsPerClump = c.points;
    ASSERT_TRUE(allocateScene());
    EXPECT_EQ(clumpCount, c.clumps);
    if (c.clumps <= 0) {
      EXPECT_EQ(clumps, nullptr);
      EXPECT_EQ(clumpPoints, nullptr);
    } else {
      for (int i = 0; i < c.clumps; ++i) clumps[i] = Body{};
    }
  }
}

TEST_F(Storage, RefusalKeepsThePreviousScene) {
  // The fixture's limit holds 3 clumps of 8947847 points, but not of one more.
  ASSERT_LE(sceneStorageBytes(3, 8947847), sceneStorageLimit);
  ASSERT_GT(sceneStorageBytes(3, 8947848), sceneStorageLimit);
  pointsPerClump = 100;
  clumpCount = 3;
  ASSERT_TRUE(allocateScene());
  Body* const keptClumps = clumps;
  Body** const keptTable = clumpPoints;

  struct Case {
    int clumps, points;
    const char* why;
  };
  const Case cases[] = {
      {9, 2000000000, "720 GB, beyond the limit"},
      {3, 8947849, "just over the limit: 3 * (48 + 8947849 * 40) bytes"},
      {2147483647, 2147483647, "a size that 64 bits cannot represent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pointsPerClump = c.points;
    clumpCount = c.clumps;
    EXPECT_FALSE(allocateScene());
    // Both counts describe the storage in place, not the one refused.
    EXPECT_EQ(clumpCount, 3);
    EXPECT_EQ(pointsPerClump, 100);
    EXPECT_EQ(clumps, keptClumps);
    EXPECT_EQ(clumpPoints, keptTable);
  }
  // A key that changes only the clump count next, as the program's do, gets arrays of the points
  // the storage really has; every one must be writable, which AddressSanitizer sees.
  clumpCount = 4;
  ASSERT_TRUE(allocateScene());
  ASSERT_EQ(pointsPerClump, 100);
  for (int i = 0; i < clumpCount; ++i) {
    clumps[i] = Body{};
    for (int p = 0; p < pointsPerClump; ++p) clumpPoints[i][p] = Body{};
  }
}

TEST_F(Storage, RefusalBeforeAnyStorageLeavesNoCounts) {
  // As at start-up: nothing was ever obtained, so the counts of the storage in place are none.
  clumpCount = 3;
  pointsPerClump = 8947849;
  EXPECT_FALSE(allocateScene());
  EXPECT_EQ(clumpCount, 0);
  EXPECT_EQ(pointsPerClump, 0);
  EXPECT_EQ(clumps, nullptr);
  EXPECT_EQ(clumpPoints, nullptr);
}

TEST_F(Storage, SizeCountsEveryArray) {
  // Per clump a clump body of 40 bytes, a table entry of 8 and 40 bytes a point.
  EXPECT_EQ(sceneStorageBytes(8, 500), 8u * (48 + 40 * 500));
  EXPECT_EQ(sceneStorageBytes(-1, 500), 0u);
  EXPECT_EQ(sceneStorageBytes(3, -1), 3u * 48);
  // 2^31 clumps of 2^31 points need about 1.8e20 bytes, beyond 64 bits.
  EXPECT_EQ(sceneStorageBytes(2147483647, 2147483647), 0u);
}
