/*
 * Builds, snapshots, hashes and compares test scenes through the scene's global arrays and counts.
 * sceneBodies and restoreScene walk the storage in one order, all clumps before any point, so a
 * snapshot can be written back while the counts stay unchanged. Hashes and comparisons work on the
 * bytes of each Body.
 */
#include "shared/scene_fixture.h"

#include <cstring>

#include "scene/random.h"
#include "scene/seeding.h"
#include "scene/storage.h"

void resetScene() {
  resetSceneState();
  resetRandomState();
}

void setUpScene(int clumpTotal, int points, int width, int height, std::uint32_t seed) {
  clumpCount = clumpTotal;
  pointsPerClump = points;
  // Both counts must be set before this call, which sizes the arrays from them.
  allocateScene();
  windowWidth = width;
  windowHeight = height;
  randomSeed(seed);
  seedScene();
}

static void hashBytes(std::uint64_t& hash, const void* data, std::size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
}

std::uint64_t hashScene() {
  std::uint64_t hash = 14695981039346656037ull;
  // Without clumps there are no arrays to read, so the result is the bare starting value.
  if (clumpCount <= 0) return hash;
  hashBytes(hash, clumps, sizeof(Body) * static_cast<std::size_t>(clumpCount));
  if (pointsPerClump <= 0) return hash;
  for (int c = 0; c < clumpCount; ++c) {
    hashBytes(hash, clumpPoints[c], sizeof(Body) * static_cast<std::size_t>(pointsPerClump));
  }
  return hash;
}

std::vector<Body> sceneBodies() {
  std::vector<Body> bodies;
  for (int c = 0; c < clumpCount; ++c) bodies.push_back(clumps[c]);
  for (int c = 0; c < clumpCount; ++c) {
    for (int p = 0; p < pointsPerClump; ++p) bodies.push_back(clumpPoints[c][p]);
  }
  return bodies;
}

long drawsBetween(std::uint32_t from, std::uint32_t to, long limit) {
  std::uint32_t state = from;
  // The limit is inclusive, and equal states give 0 before any step is taken.
  for (long steps = 0; steps <= limit; ++steps) {
    if (state == to) return steps;
    state = jumpState(randomStep, state);
  }
  return -1;
}

bool sameBits(const Body& a, const Body& b) {
  return std::memcmp(&a, &b, sizeof(Body)) == 0;
}

void restoreScene(const std::vector<Body>& bodies) {
  std::size_t next = 0;
  // Needs clumpCount * (1 + pointsPerClump) bodies: 303 for 3 clumps of 100 points.
  for (int c = 0; c < clumpCount; ++c) clumps[c] = bodies[next++];
  for (int c = 0; c < clumpCount; ++c) {
    for (int p = 0; p < pointsPerClump; ++p) clumpPoints[c][p] = bodies[next++];
  }
}

long firstDifference(const std::vector<Body>& a, const std::vector<Body>& b) {
  // Snapshots of different lengths count as differing from index 0.
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameBits(a[i], b[i])) return static_cast<long>(i);
  }
  return -1;
}
