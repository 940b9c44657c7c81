#pragma once

#include <cstdint>

// A linear congruential generator with a 32-bit state and 15-bit results, written out so that
// a seed gives the same layout on every platform.
extern std::uint32_t randomState;

void randomSeed(std::uint32_t seed);

// 0 to 32767.
inline int randomNext() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 32767u);
}
