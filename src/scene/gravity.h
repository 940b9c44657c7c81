#pragma once

#include "scene/body.h"

// One tick: every point under every clump, then every clump under every other clump. Call
// stepPoints first, so that points see the clumps where the previous tick left them.
void stepPoints();
void stepClumps();

// Moves a under the pull of b: one complete explicit step of its own, velocity first and then
// position with the new velocity. This is the definition every faster form must reproduce.
void pairUpdate(Body& a, const Body& b);

// stepPoints as the plain triple loop over pairUpdate: the baseline the fast step is measured
// against and the oracle it is tested against.
void stepPointsReference();

// No pull acts at this distance or less, nor at a distance that is not a number.
const double minPullDistance = 10.0;

// The numerator of the pull coefficient of an attracting clump, -(pullConstant * mass) in double
// precision; pairUpdate divides it by r * r.
inline double pullNumerator(const Body& attractor) {
  const float pullConstant = 0.005f;
  return -(static_cast<double>(pullConstant) * attractor.mass);
}

// The instruction set the fast step dispatches to on this machine, such as "AVX2".
const char* stepPointsTarget();
