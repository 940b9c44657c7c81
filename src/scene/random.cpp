#include "scene/random.h"

std::uint32_t randomState = randomStateAtStart;

void resetRandomState() {
  randomState = randomStateAtStart;
}

void randomSeed(std::uint32_t seed) {
  randomState = seed;
}

RandomJump randomJump(std::uint64_t draws) {
  // Powers of one affine step commute, so the binary powers of the step are composed in any order.
  RandomJump total = {1u, 0u};
  RandomJump power = randomStep;
  for (; draws != 0; draws >>= 1) {
    if ((draws & 1u) != 0)
      total = {power.multiplier * total.multiplier, jumpState(power, total.increment)};
    power = {power.multiplier * power.multiplier, jumpState(power, power.increment)};
  }
  return total;
}

DrawDivisor drawDivisor(int divisor) {
  // Every result is below 2^15, so a divisor beyond it leaves a quotient of 0.
  if (divisor > drawCount) return {0u, 0};
  // With l = ceil(log2(divisor)) and shift = 15 + l, multiplier = ceil(2^shift / divisor) is at
  // most 2^16, so n * multiplier stays below 2^31 and the quotient is exact for every n < 2^15.
  int log = 0;
  while ((std::int64_t{1} << log) < divisor) ++log;
  const int shift = 15 + log;
  const std::uint64_t power = std::uint64_t{1} << shift;
  const std::uint64_t multiplier = (power + static_cast<std::uint64_t>(divisor) - 1) / divisor;
  return {static_cast<std::uint32_t>(multiplier), shift};
}
