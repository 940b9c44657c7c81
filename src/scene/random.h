#pragma once

#include <cstdint>

// A linear congruential generator with a 32-bit state and 15-bit results, written out so that
// a seed gives the same layout on every platform.
extern std::uint32_t randomState;
inline constexpr std::uint32_t randomStateAtStart = 1;
// Puts the state back to the value the process starts with.
void resetRandomState();

void randomSeed(std::uint32_t seed);

// The generator a number of draws ahead: after that many draws from any state s, the state is
// multiplier * s + increment (mod 2^32). The period is 2^32, so 2^32 - n steps go n back.
struct RandomJump {
  std::uint32_t multiplier;
  std::uint32_t increment;
};
RandomJump randomJump(std::uint64_t draws);

inline std::uint32_t jumpState(const RandomJump& jump, std::uint32_t state) {
  return jump.multiplier * state + jump.increment;
}

// One draw: the step every jump is composed of.
constexpr RandomJump randomStep = {214013u, 2531011u};

// The largest result; results are bits 16 to 30 of the state, so a result is the state shifted
// right by resultShift and masked by randomMax.
constexpr int randomMax = 32767;
constexpr int resultShift = 16;
// How many different results there are, 0 to randomMax: 2^15.
constexpr int drawCount = randomMax + 1;

// The result a draw gives that leaves the generator in this state.
inline int resultOf(std::uint32_t state) {
  return static_cast<int>((state >> resultShift) & static_cast<std::uint32_t>(randomMax));
}

// 0 to randomMax.
inline int randomNext() {
  randomState = jumpState(randomStep, randomState);
  return resultOf(randomState);
}

// Division of a result (0 to randomMax) by a fixed positive divisor as a multiplication and a
// shift, exact for every result: n / divisor == (n * multiplier) >> shift, without overflow in 32
// bits. The seeding kernel's run search reduces results with it.
struct DrawDivisor {
  std::uint32_t multiplier;
  int shift;
};
DrawDivisor drawDivisor(int divisor);
