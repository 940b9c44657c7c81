#pragma once

#include "scene/body.h"

// Inside the scene library only: the law of one pull, which pairUpdate and the vector kernel of
// stepPoints both apply.

// No pull acts at this distance or less, nor at a distance that is not a number.
const double minPullDistance = 10.0;

// The numerator of the pull coefficient of an attracting clump, -(pullConstant * mass) in double
// precision; pairUpdate divides it by r * r.
inline double pullNumerator(const Body& attractor) {
  const float pullConstant = 0.005f;
  return -(static_cast<double>(pullConstant) * attractor.mass);
}
