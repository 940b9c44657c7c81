#pragma once

#include "scene/body.h"

// The scene's process-wide state, defined in storage.cpp beside the storage it describes.

// Counts of zero or less mean none: every loop runs its index from 0 while below the count.
extern int clumpCount;
inline constexpr int clumpCountAtStart = 8;
extern int pointsPerClump;
inline constexpr int pointsPerClumpAtStart = 500;
// clumpCount bodies; clump i is clumps[i].
extern Body* clumps;
// clumpCount point arrays of pointsPerClump bodies; point j of clump i is clumpPoints[i][j].
extern Body** clumpPoints;

// Window size in pixels: the extent of space for seeding and the aspect of the projection.
extern int windowWidth;
inline constexpr int windowWidthAtStart = 512;
extern int windowHeight;
inline constexpr int windowHeightAtStart = 512;

// Releases all scene storage and puts every variable above, and the storage limit, back to the
// value the process starts with. A variable added here gets its line in this reset.
void resetSceneState();
