#include "scene/storage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "scene/scene.h"

int clumpCount = clumpCountAtStart;
int pointsPerClump = pointsPerClumpAtStart;
Body* clumps = nullptr;
Body** clumpPoints = nullptr;
int windowWidth = windowWidthAtStart;
int windowHeight = windowHeightAtStart;

// The counts the current point table was made with, so that it is released whole even after
// clumpCount has already been changed for the next allocation.
static int allocatedClumpCount = 0;
static int allocatedPointCount = 0;

// Overcommitting kernels hand out more than exists and kill the process once it is touched, so
// a scene larger than the machine's memory is refused before any of it is requested.
std::size_t sceneStorageLimit = physicalMemoryBytes();

// Every variable above back to its first value, beside their definitions so that a new one is
// not left out.
void resetSceneState() {
  releasePointTable();
  std::free(clumps);
  clumps = nullptr;
  allocatedPointCount = 0;
  clumpCount = clumpCountAtStart;
  pointsPerClump = pointsPerClumpAtStart;
  windowWidth = windowWidthAtStart;
  windowHeight = windowHeightAtStart;
  sceneStorageLimit = physicalMemoryBytes();
}

static std::size_t countOrZero(int count) {
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t sceneStorageBytes(int wantedClumps, int wantedPoints) {
  const std::size_t clumpTotal = countOrZero(wantedClumps);
  const std::size_t pointTotal = countOrZero(wantedPoints);
  const std::size_t perClump = sizeof(Body) + sizeof(Body*);
  const std::size_t max = SIZE_MAX;
  if (pointTotal > max / sizeof(Body)) return 0;
  const std::size_t pointBytes = pointTotal * sizeof(Body);
  if (clumpTotal != 0 && pointBytes > (max - perClump) / clumpTotal) return 0;
  return clumpTotal * (perClump + pointBytes);
}

std::size_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
  const std::size_t total = static_cast<std::size_t>(pages);
  const std::size_t size = static_cast<std::size_t>(pageSize);
  return total > SIZE_MAX / size ? SIZE_MAX : total * size;
}

static void releaseTable(Body** table, int count) {
  if (table == nullptr) return;
  for (int i = 0; i < count; ++i) std::free(table[i]);
  std::free(table);
}

void releasePointTable() {
  releaseTable(clumpPoints, allocatedClumpCount);
  clumpPoints = nullptr;
  allocatedClumpCount = 0;
}

// Both counts go back to those of the storage in place, so that they describe it whole.
static bool refuseAllocation() {
  clumpCount = allocatedClumpCount;
  pointsPerClump = allocatedPointCount;
  return false;
}

bool allocateScene() {
  const std::size_t bytes = sceneStorageBytes(clumpCount, pointsPerClump);
  const bool representable = bytes != 0 || clumpCount <= 0 || pointsPerClump <= 0;
  if (!representable || bytes > sceneStorageLimit) return refuseAllocation();

  // Every point array has the same length and is seeded afresh after this, so the arrays of the
  // previous table are kept for as many clumps as both have: a change of clump count needs about
  // the larger of the two scenes, not both. Only the clump array, the table and the difference
  // are obtained before anything is released, so a refusal keeps the scene the user had.
  const int newCount = std::max(clumpCount, 0);
  // Arrays of another length never serve again, so a change of pointsPerClump keeps nothing.
  const int keptCount =
      pointsPerClump == allocatedPointCount ? std::min(newCount, allocatedClumpCount) : 0;
  const std::size_t clumpTotal = countOrZero(clumpCount);
  const std::size_t pointBytes = countOrZero(pointsPerClump) * sizeof(Body);
  Body* newClumps = nullptr;
  Body** newTable = nullptr;
  bool obtained = true;
  int filled = 0;
  if (clumpTotal > 0) {
    newClumps = static_cast<Body*>(std::malloc(clumpTotal * sizeof(Body)));
    newTable = static_cast<Body**>(std::calloc(clumpTotal, sizeof(Body*)));
    obtained = newClumps != nullptr && newTable != nullptr;
    for (; obtained && filled < keptCount; ++filled) newTable[filled] = clumpPoints[filled];
    for (; obtained && filled < newCount && pointBytes > 0; ++filled) {
      newTable[filled] = static_cast<Body*>(std::malloc(pointBytes));
      obtained = newTable[filled] != nullptr;
    }
  }
  if (!obtained) {
    // Only what was obtained here goes; the kept arrays still belong to the current table.
    for (int i = keptCount; i < filled; ++i) std::free(newTable[i]);
    std::free(newTable);
    std::free(newClumps);
    return refuseAllocation();
  }

  for (int i = keptCount; i < allocatedClumpCount; ++i) std::free(clumpPoints[i]);
  std::free(clumpPoints);
  std::free(clumps);
  clumps = newClumps;
  clumpPoints = newTable;
  allocatedClumpCount = newCount;
  allocatedPointCount = pointsPerClump;
  return true;
}
