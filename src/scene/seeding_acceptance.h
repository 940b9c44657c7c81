#pragma once

#include <cstdint>

// Inside the scene library and its tests: which attempts of a point seeding accepts, the rule
// that both the extents a window lays out in and the seeding itself are built on.

// An attempt draws x and y offsets that are quarters of a remainder by the width and the height,
// and a z offset that is the whole remainder by the width.
constexpr int planeDivisor = 4;

// A point is drawn again until it lies within this distance of its clump: the smaller extent
// divided by radiusDivisor, in whole units.
constexpr int radiusDivisor = 6;
int acceptanceRadius(int width, int height);

// The largest sum of squared offsets qx * qx + qy * qy + qz * qz that seeding accepts for these
// extents: it rounds the distance to float before comparing, so a few sums beyond the squared
// radius pass. An attempt is accepted exactly when its sum is at most this.
std::int32_t acceptedSquareLimit(int width, int height);
