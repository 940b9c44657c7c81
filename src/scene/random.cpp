#include "scene/random.h"

std::uint32_t randomState = 1;

void randomSeed(std::uint32_t seed) {
  randomState = seed;
}
