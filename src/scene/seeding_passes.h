#pragma once

struct Body;

// Inside the scene library, its tests and the fuzzer: the two passes of seedScene, one body at a
// time, as the reference loop runs them. width and height are the extents in force.
void seedClumps(int width, int height);
// Returns the number of attempts the point took.
int seedPoint(Body& point, const Body& clump, int width, int height);

// Shared by seedPoint and the vector kernel's finish: every point starts at this speed around its
// clump, and its final z offset is a draw of this scale over its squared distance.
constexpr double orbitSpeed = 1.6;
constexpr int zSpread = 50;
// The masses seeding gives every clump and every point; the vector kernel's finish gives points
// the same.
constexpr float clumpMass = 1000.0f;
constexpr float pointMass = 1.0f;
