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
