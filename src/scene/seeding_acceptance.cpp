#include "scene/seeding_acceptance.h"

#include <cmath>
#include <cstdint>

#include "scene/random.h"

int acceptanceRadius(int width, int height) {
  const int across = width / radiusDivisor, down = height / radiusDivisor;
  return across < down ? across : down;
}

std::int32_t acceptedSquareLimit(int width, int height) {
  const double radius = acceptanceRadius(width, height);
  // The distance exactly as seedPoint rounds it, from a sum of whole-number squares.
  auto accepted = [radius](std::int64_t sum) {
    return static_cast<float>(std::sqrt(static_cast<double>(sum))) <= radius;
  };
  const std::int64_t plane = randomMax / planeDivisor;
  const std::int64_t largestSum = 2 * plane * plane + std::int64_t{randomMax} * randomMax;
  if (accepted(largestSum)) return static_cast<std::int32_t>(largestSum);
  // Below the largest sum the radius is a whole number under 34786, so its square is accepted
  // exactly and the rounding lets at most a few more through.
  std::int64_t limit = static_cast<std::int64_t>(radius) * static_cast<std::int64_t>(radius);
  while (accepted(limit + 1)) ++limit;
  return static_cast<std::int32_t>(limit);
}
