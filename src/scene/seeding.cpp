/*
 * Seeds every clump first, then the points around them, using the vector pass or, under
 * VORTELLE_REFERENCE_LOOPS, the plain loop.
 */
#include "scene/seeding.h"

#include "scene/scene.h"
#include "scene/seeding_extents.h"
#include "scene/seeding_passes.h"
#include "scene/seeding_vector.h"

// Both seedings open alike: the extents in force for the window, then every clump.
static void seedExtentsAndClumps(int& width, int& height) {
  // These can differ from the window's: a side of 3 pixels is laid out as 512.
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
    // Attempts vary per point, so each point's draws start where the previous one's ended; another
    // loop order gives another layout.
    for (int j = 0; j < pointsPerClump; ++j) seedPoint(clumpPoints[c][j], clumps[c], width, height);
  }
}
