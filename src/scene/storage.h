#pragma once

#include <cstddef>

// Makes the scene storage hold the current clumpCount and pointsPerClump, keeping the point
// arrays of the previous storage that can serve again; no body is initialised. Returns false,
// and leaves the previous storage in place with clumpCount and pointsPerClump both restored to
// the counts it was made for (0 and 0 before any storage), when the new storage cannot be
// obtained or its size cannot be represented.
bool allocateScene();

// Releases the point arrays and the point table; the clump array stays until the process ends.
// Only for the way out: no step or frame may run on the scene afterwards.
void releasePointTable();

// Scenes larger than this are refused: the machine's physical memory, unless changed.
extern std::size_t sceneStorageLimit;
std::size_t physicalMemoryBytes();

// Bytes that a scene of the given counts needs (negative counts count as zero), or 0 when the
// size does not fit in a size_t.
std::size_t sceneStorageBytes(int wantedClumps, int wantedPoints);
