#include "scene/seeding_extents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scene/random.h"
#include "scene/scene.h"
#include "scene/seeding_acceptance.h"

// Below this the acceptance radius is 0: every point would land on its clump after tens of
// thousands of attempts.
static const int smallestExtent = radiusDivisor;
static const int fallbackExtent = windowWidthAtStart;

static const std::int64_t draws = drawCount;
static const std::int64_t plane = planeDivisor;
// Every combination of the three magnitude draws of an attempt: 2^45, exact in a double.
static const double combinations = static_cast<double>(draws * draws * draws);

// Magnitude draws m with m % modulus from 0 to highest.
static std::int64_t drawsUpTo(std::int64_t modulus, std::int64_t highest) {
  if (highest < 0) return 0;
  const std::int64_t cycles = draws / modulus, rest = draws % modulus;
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
  const std::int64_t widthDrawn = std::min<std::int64_t>(width, draws);
  const std::int64_t heightDrawn = std::min<std::int64_t>(height, draws);
  const std::int64_t xMost = (widthDrawn - 1) / plane, yMost = (heightDrawn - 1) / plane;
  const std::int64_t zMost = widthDrawn - 1;
  // Every attempt accepted, as in a window of several times 32768: the count below would take
  // tens of millions of steps to say so.
  if (xMost * xMost + yMost * yMost + zMost * zMost <= limit) return 1.0;
  const std::int64_t xReach = std::min(reach, xMost);
  const std::int64_t yReach = std::min(reach, yMost);
  // At most draws^3 = 2^45 combinations of three draws.
  std::int64_t accepted = 0;
  for (std::int64_t qx = 0; qx <= xReach; ++qx) {
    const std::int64_t xDraws = drawsGiving(width, plane, qx);
    std::int64_t qz = reach;
    for (std::int64_t qy = 0; qy <= yReach && qx * qx + qy * qy <= limit; ++qy) {
      const std::int64_t left = limit - qx * qx - qy * qy;
      while (qz * qz > left) --qz;
      accepted += xDraws * drawsGiving(height, plane, qy) * drawsUpTo(width, qz);
    }
  }
  return combinations / static_cast<double>(accepted);
}

// Combinations of magnitude draws whose three offsets each lie within reach of 0.
static double combinationsWithin(int width, int height, std::int64_t reach) {
  return static_cast<double>(drawsUpTo(width, plane * reach + plane - 1)) *
         static_cast<double>(drawsUpTo(height, plane * reach + plane - 1)) *
         static_cast<double>(drawsUpTo(width, reach));
}

double attemptsPerPointBound(int width, int height) {
  // An attempt whose three offsets each lie within side of 0, with 3 * side^2 within the limit,
  // is surely accepted; the cube they span holds at least a quarter of the accepted sphere's
  // combinations, and about 0.37 of them for large radii.
  const std::int64_t side = squareRootBelow(acceptedSquareLimit(width, height) / 3);
  return combinations / combinationsWithin(width, height, side);
}

// At most expectedAttemptsPerPoint: every accepted attempt has each offset within the radius.
static double fewestAttemptsPerPoint(int width, int height) {
  return combinations /
         combinationsWithin(width, height, squareRootBelow(acceptedSquareLimit(width, height)));
}

// The square window that a layout is measured against, and its expected attempts per point,
// worked out only once they are needed.
struct Square {
  int extent;
  double attempts;
};

// Whether a layout of this many points at these extents is expected to take at most the budget
// more than in the square. Bounds on either side settle most extents at once; the exact counts,
// whose cost grows with the square of the acceptance radius, are needed only near the budget, and
// the square's, the dearer of the two, only where the window's alone does not settle it.
static bool withinBudget(int width, int height, double points, Square& square) {
  const int side = square.extent;
  const double squareFewest = fewestAttemptsPerPoint(side, side);
  const double squareMost = attemptsPerPointBound(side, side);
  if (points * (attemptsPerPointBound(width, height) - squareFewest) <= seedingAttemptBudget)
    return true;
  if (points * (fewestAttemptsPerPoint(width, height) - squareMost) > seedingAttemptBudget)
    return false;
  const double attempts = expectedAttemptsPerPoint(width, height);
  if (points * (attempts - squareFewest) <= seedingAttemptBudget) return true;
  if (points * (attempts - squareMost) > seedingAttemptBudget) return false;
  if (square.attempts < 0.0) square.attempts = expectedAttemptsPerPoint(side, side);
  return points * (attempts - square.attempts) <= seedingAttemptBudget;
}

void seedingExtents(int pixelsWide, int pixelsHigh, int clumpTotal, int pointsEach, int& width,
                    int& height) {
  width = pixelsWide < smallestExtent ? fallbackExtent : pixelsWide;
  height = pixelsHigh < smallestExtent ? fallbackExtent : pixelsHigh;
  int* smaller = height < width ? &height : width < height ? &width : nullptr;
  if (smaller == nullptr) return;
  const int larger = std::max(width, height);
  const double points = static_cast<double>(std::max(clumpTotal, 0)) * std::max(pointsEach, 0);
  Square square = {larger, -1.0};
  if (withinBudget(width, height, points, square)) return;

  // Raised only as far as the budget needs. Between two multiples of 6 the radius stays while the
  // offsets spread further, so the least extent that fits is a multiple of 6; along those the
  // expected attempts fall steadily, so bisection finds it. The square itself always fits.
  int tooFew = *smaller / radiusDivisor, enough = larger / radiusDivisor;
  *smaller = enough * radiusDivisor;
  if (enough <= tooFew || !withinBudget(width, height, points, square)) {
    *smaller = larger;
    return;
  }
  while (enough - tooFew > 1) {
    const int middle = tooFew + (enough - tooFew) / 2;
    *smaller = middle * radiusDivisor;
    (withinBudget(width, height, points, square) ? enough : tooFew) = middle;
  }
  *smaller = enough * radiusDivisor;
}
