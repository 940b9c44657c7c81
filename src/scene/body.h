#pragma once

// One record serves clumps and points alike; the layout is ten floats with no padding, so arrays
// of bodies can be hashed, compared and streamed as raw bytes.
struct Body {
  float position[3];
  // Displacement added to position at every pair update.
  float velocity[3];
  // Acceleration of the latest pair evaluated for this body, not the sum over a tick.
  float pull[3];
  // Read only for the attracting clump.
  float mass;
};
static_assert(sizeof(Body) == 10 * sizeof(float), "Body must be ten packed floats");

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
