#include "scene/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shared/scene_test.h"

class Random : public SceneTest {};

static std::vector<int> draws(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(randomNext());
  return values;
}

TEST_F(Random, SequenceFromStartValueAndFromSeedZero) {
  randomSeed(1);
  EXPECT_EQ(draws(10),
            (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
  randomSeed(0);
  EXPECT_EQ(draws(5), (std::vector<int>{38, 7719, 21238, 2437, 8855}));
}

TEST_F(Random, BitThirtyOneOfTheStateNeverReachesTheResult) {
  // From the top of the 32-bit range the state wraps at once; the third, eighth and ninth states
  // that follow have bit 31 set, so results with it would be 32768 more. Worked out by hand from
  // the multiplier and the increment apart from the generator.
  randomSeed(0xFFFFFFFFu);
  EXPECT_EQ(draws(10),
            (std::vector<int>{35, 29739, 3374, 11141, 31308, 7870, 5253, 2445, 26706, 3992}));
  // A seed that differs only in bit 31 gives the same results: bit 31 never feeds lower bits.
  randomSeed(0x7FFFFFFFu);
  EXPECT_EQ(draws(3), (std::vector<int>{35, 29739, 3374}));
}

TEST_F(Random, JumpLandsWhereSingleDrawsLand) {
  const std::uint64_t period = std::uint64_t{1} << 32;
  const std::uint64_t steps[] = {0, 1, 2, 6, 7, 48, 96, 1000, 65537};
  for (const std::uint32_t start : {1u, 0u, 0xdeadbeefu}) {
    for (const std::uint64_t count : steps) {
      SCOPED_TRACE(testing::Message() << start << " + " << count);
      randomState = start;
      for (std::uint64_t i = 0; i < count; ++i) randomNext();
      EXPECT_EQ(jumpState(randomJump(count), start), randomState);
      // A whole period further is the same state.
      EXPECT_EQ(jumpState(randomJump(count + period), start), randomState);
    }
    // A period less one goes one draw back.
    randomState = jumpState(randomJump(period - 1), start);
    randomNext();
    EXPECT_EQ(randomState, start);
  }
}

TEST(DrawDivisor, QuotientOfEveryDrawIsExact) {
  std::vector<int> divisors;
  for (int divisor = 1; divisor <= 600; ++divisor) divisors.push_back(divisor);
  for (const int divisor : {640, 1023, 1024, 1080, 1920, 2560, 4096, 7681, 16383, 16384, 16385,
                            32767, 32768, 32769, 40000, 1 << 30, 2147483647}) {
    divisors.push_back(divisor);
  }
  for (const int divisor : divisors) {
    const DrawDivisor exact = drawDivisor(divisor);
    for (std::uint32_t n = 0; n < 32768; ++n) {
      const std::uint64_t product = static_cast<std::uint64_t>(n) * exact.multiplier;
      // The product must fit in the 32-bit lanes that compute it.
      ASSERT_LT(product, std::uint64_t{1} << 31) << divisor;
      ASSERT_EQ(product >> exact.shift, n / static_cast<std::uint32_t>(divisor))
          << n << " / " << divisor;
    }
  }
}
