#include "scene/random.h"

#include <gtest/gtest.h>

#include <vector>

static std::vector<int> draws(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(randomNext());
  return values;
}

TEST(Random, SequenceFromStartValueAndFromSeedZero) {
  randomSeed(1);
  EXPECT_EQ(draws(10),
            (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
  randomSeed(0);
  EXPECT_EQ(draws(5), (std::vector<int>{38, 7719, 21238, 2437, 8855}));
}

TEST(Random, ResultsStayWithinFifteenBitsAcrossTheStateWrap) {
  // A state near the top of the 32-bit range wraps; bit 31 must never reach the result.
  randomSeed(0xFFFFFFFFu);
  for (int value : draws(100000)) {
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}
