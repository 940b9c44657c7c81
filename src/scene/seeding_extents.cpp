#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scene/random.h"
#include "scene/seeding.h"

// Below this the acceptance radius is 0: every point would land on its clump after tens of
// thousands of attempts.
static const int smallestExtent = radiusDivisor;
static const int fallbackExtent = 512;
// Windows up to this ratio of their extents keep them whatever the counts, and a thinner one's
// smaller extent is never raised past a fraction this of the larger: at that ratio a point takes
// about 1,400 attempts in a wide window and under 200 in a tall one.
static const int largestAspect = 8;

// Offsets in x and y are quarters of a remainder, in z the whole remainder.
static const std::int64_t planeDivisor = 4;
static const std::int64_t drawCount = std::int64_t{randomMax} + 1;

// Magnitude draws m with m % modulus from 0 to highest.
static std::int64_t drawsUpTo(std::int64_t modulus, std::int64_t highest) {
  if (highest < 0) return 0;
  const std::int64_t cycles = drawCount / modulus, rest = drawCount % modulus;
  return cycles * std::min(highest + 1, modulus) + std::min(highest + 1, rest);
}

// Magnitude draws whose offset, (m % modulus) / divisor, is exactly offset.
static std::int64_t drawsGiving(std::int64_t modulus, std::int64_t divisor, std::int64_t offset) {
  return drawsUpTo(modulus, divisor * offset + divisor - 1) -
         drawsUpTo(modulus, divisor * offset - 1);
}

// The largest whole number whose square is at most value.
static std::int64_t squareRootBelow(std::int64_t value) {
  std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return root;
}

double expectedAttemptsPerPoint(int width, int height) {
  // Whether an attempt is accepted depends only on the three magnitudes, never on the signs,
  // and the magnitude draws are taken as independent and uniform. Every combination of
  // magnitudes within the accepted sphere is counted, z in one step per (x, y).
  const std::int64_t limit = acceptedSquareLimit(width, height);
  const std::int64_t reach = squareRootBelow(limit);
  const std::int64_t widthDrawn = std::min<std::int64_t>(width, drawCount);
  const std::int64_t heightDrawn = std::min<std::int64_t>(height, drawCount);
  const std::int64_t xReach = std::min(reach, (widthDrawn - 1) / planeDivisor);
  const std::int64_t yReach = std::min(reach, (heightDrawn - 1) / planeDivisor);
  // At most drawCount^3 = 2^45 combinations of three draws.
  std::int64_t accepted = 0;
  for (std::int64_t qx = 0; qx <= xReach; ++qx) {
    const std::int64_t xDraws = drawsGiving(width, planeDivisor, qx);
    std::int64_t qz = reach;
    for (std::int64_t qy = 0; qy <= yReach && qx * qx + qy * qy <= limit; ++qy) {
      const std::int64_t left = limit - qx * qx - qy * qy;
      while (qz * qz > left) --qz;
      accepted += xDraws * drawsGiving(height, planeDivisor, qy) * drawsUpTo(width, qz);
    }
  }
  return static_cast<double>(drawCount * drawCount * drawCount) / static_cast<double>(accepted);
}

// Whether a seeding of this many points is expected to fit the budget. An attempt whose three
// offsets each lie within side of 0, with 3 * side^2 within the limit, is surely accepted: that
// settles most extents at once, and the exact count, whose cost grows with the square of the
// acceptance radius, is needed only near the budget.
static bool affordable(int width, int height, double points) {
  const double budget = seedingAttemptBudget;
  const std::int64_t side = squareRootBelow(acceptedSquareLimit(width, height) / 3);
  const double surelyAccepted =
      static_cast<double>(drawsUpTo(width, planeDivisor * side + planeDivisor - 1)) *
      static_cast<double>(drawsUpTo(height, planeDivisor * side + planeDivisor - 1)) *
      static_cast<double>(drawsUpTo(width, side));
  const double combinations = static_cast<double>(drawCount * drawCount * drawCount);
  if (points * (combinations / surelyAccepted) <= budget) return true;
  return points * expectedAttemptsPerPoint(width, height) <= budget;
}

void seedingExtents(int pixelsWide, int pixelsHigh, int clumpTotal, int pointsEach, int& width,
                    int& height) {
  width = pixelsWide < smallestExtent ? fallbackExtent : pixelsWide;
  height = pixelsHigh < smallestExtent ? fallbackExtent : pixelsHigh;
  int* smaller = height < width / largestAspect   ? &height
                 : width < height / largestAspect ? &width
                                                  : nullptr;
  const double points = static_cast<double>(std::max(clumpTotal, 0)) * std::max(pointsEach, 0);
  if (smaller == nullptr || affordable(width, height, points)) return;

  // Raised only as far as the budget needs, and never beyond an eighth of the larger extent:
  // past that the time is the counts', as in any window. Between two multiples of 6 the radius
  // stays while the offsets spread further, so the least extent that fits is a multiple of 6;
  // along those the expected attempts fall steadily, so bisection finds it.
  const int bound = (smaller == &height ? width : height) / largestAspect;
  int tooFew = *smaller / radiusDivisor, enough = bound / radiusDivisor;
  *smaller = enough * radiusDivisor;
  if (enough <= tooFew || !affordable(width, height, points)) {
    *smaller = bound;
    return;
  }
  while (enough - tooFew > 1) {
    const int middle = tooFew + (enough - tooFew) / 2;
    *smaller = middle * radiusDivisor;
    (affordable(width, height, points) ? enough : tooFew) = middle;
  }
  *smaller = enough * radiusDivisor;
}
