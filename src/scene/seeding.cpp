#include "scene/seeding.h"

#include <cmath>
#include <cstdint>

#include "scene/body.h"
#include "scene/random.h"
#include "scene/seeding_vector.h"

static const float clumpMass = 1000.0f;

int acceptanceRadius(int width, int height) {
  const int across = width / radiusDivisor, down = height / radiusDivisor;
  return across < down ? across : down;
}

// Sign draw first, then magnitude. The sign applies to the finished magnitude, which is what
// (sign * m) rem modulus / divisor gives with truncating division, since m is never negative.
static int signedDraw(int modulus, int divisor) {
  const bool negative = (randomNext() & 1) != 0;
  const int magnitude = randomNext() % modulus / divisor;
  return negative ? -magnitude : magnitude;
}

void seedClumps(int width, int height) {
  for (int i = 0; i < clumpCount; ++i) {
    Body& clump = clumps[i];
    clump.position[0] = static_cast<float>(signedDraw(width, 2));
    clump.position[1] = static_cast<float>(signedDraw(height, 2));
    clump.position[2] = static_cast<float>(signedDraw(width, 2));
    for (int axis = 0; axis < 3; ++axis) {
      clump.velocity[axis] = 0.0f;
      clump.pull[axis] = 0.0f;
    }
    clump.mass = clumpMass;
  }
}

int seedPoint(Body& point, const Body& clump, int width, int height) {
  const double radius = acceptanceRadius(width, height);
  int attempts = 0;
  float d;
  do {
    ++attempts;
    const int qx = signedDraw(width, 4);
    const int qy = signedDraw(height, 4);
    const int qz = signedDraw(width, 1);
    point.position[0] = static_cast<float>(qx + static_cast<double>(clump.position[0]));
    point.position[1] = static_cast<float>(qy + static_cast<double>(clump.position[1]));
    point.position[2] = static_cast<float>(qz + static_cast<double>(clump.position[2]));
    // The differences are whole numbers, so squaring by multiplication is exact, as pow(x, 2.0).
    const double ex = static_cast<double>(point.position[0]) - clump.position[0];
    const double ey = static_cast<double>(point.position[1]) - clump.position[1];
    const double ez = static_cast<double>(point.position[2]) - clump.position[2];
    d = static_cast<float>(std::sqrt(ex * ex + ey * ey + ez * ez));
  } while (!(d <= radius));

  const int n = signedDraw(width, 1) * zSpread;
  const double dd = static_cast<double>(d) * d;
  // A point drawn exactly on its clump would be thrown to infinity; it stays in the clump's plane.
  const double zOffset = dd != 0.0 ? n / dd : 0.0;
  point.position[2] = static_cast<float>(zOffset + clump.position[2]);

  const float dx = static_cast<float>(static_cast<double>(point.position[0]) - clump.position[0]);
  const float dy = static_cast<float>(static_cast<double>(point.position[1]) - clump.position[1]);
  const float rho =
      static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  // On the clump's axis there is no direction to orbit in; such a point starts at rest.
  if (rho != 0.0f) {
    point.velocity[0] = static_cast<float>(-(dy * orbitSpeed + clump.velocity[0]) / rho);
    point.velocity[1] = static_cast<float>((dx * orbitSpeed + clump.velocity[1]) / rho);
  } else {
    point.velocity[0] = 0.0f;
    point.velocity[1] = 0.0f;
  }
  point.velocity[2] = 0.0f;
  for (int axis = 0; axis < 3; ++axis) point.pull[axis] = 0.0f;
  point.mass = 1.0f;
  return attempts;
}

// Both seedings open alike: the extents in force for the window, then every clump.
static void seedExtentsAndClumps(int& width, int& height) {
  seedingExtents(windowWidth, windowHeight, clumpCount, pointsPerClump, width, height);
  seedClumps(width, height);
}

void seedScene() {
#ifdef VORTELLE_REFERENCE_LOOPS
  seedSceneReference();
#else
  int width, height;
  seedExtentsAndClumps(width, height);
  seedPointsVector(width, height);
#endif
}

void seedSceneReference() {
  int width, height;
  seedExtentsAndClumps(width, height);
  for (int c = 0; c < clumpCount; ++c) {
    for (int j = 0; j < pointsPerClump; ++j) seedPoint(clumpPoints[c][j], clumps[c], width, height);
  }
}

const char* seedSceneTarget() {
  return seedPointsVectorTarget();
}

std::int32_t acceptedSquareLimit(int width, int height) {
  const double radius = acceptanceRadius(width, height);
  // The distance exactly as seedPoint rounds it, from a sum of whole-number squares.
  auto accepted = [radius](std::int64_t sum) {
    return static_cast<float>(std::sqrt(static_cast<double>(sum))) <= radius;
  };
  const std::int64_t quarter = randomMax / 4;
  const std::int64_t largestSum = 2 * quarter * quarter + std::int64_t{randomMax} * randomMax;
  if (accepted(largestSum)) return static_cast<std::int32_t>(largestSum);
  // Below the largest sum the radius is a whole number under 34786, so its square is accepted
  // exactly and the rounding lets at most a few more through.
  std::int64_t limit = static_cast<std::int64_t>(radius) * static_cast<std::int64_t>(radius);
  while (accepted(limit + 1)) ++limit;
  return static_cast<std::int32_t>(limit);
}

DrawDivisor drawDivisor(int divisor) {
  // Every draw is below 2^15, so a divisor beyond it leaves a quotient of 0.
  if (divisor > randomMax + 1) return {0u, 0};
  // With l = ceil(log2(divisor)) and shift = 15 + l, multiplier = ceil(2^shift / divisor) is at
  // most 2^16, so n * multiplier stays below 2^31 and the quotient is exact for every n < 2^15.
  int log = 0;
  while ((std::int64_t{1} << log) < divisor) ++log;
  const int shift = 15 + log;
  const std::uint64_t power = std::uint64_t{1} << shift;
  const std::uint64_t multiplier = (power + static_cast<std::uint64_t>(divisor) - 1) / divisor;
  return {static_cast<std::uint32_t>(multiplier), shift};
}
