#include "scene/gravity.h"

#include <cmath>

#include "scene/gravity_vector.h"
#include "scene/pull.h"
#include "scene/scene.h"

void pairUpdate(Body& a, const Body& b) {
  // 1. The differences, in float.
  const float dx = a.position[0] - b.position[0];
  const float dy = a.position[1] - b.position[1];
  const float dz = a.position[2] - b.position[2];
  // 2. Their squares summed in double: x and y first, then z.
  const double s =
      static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz;
  // 3. The distance.
  const double r = std::sqrt(s);
  // 4. The coefficient, rounded to float. Within the cut-off, and for a distance that is not a
  // number, there is no pull at all.
  float k = 0.0f;
  if (r > minPullDistance) k = static_cast<float>(pullNumerator(b) / (r * r));
  // 5. The pull, in float.
  a.pull[0] = k * dx;
  a.pull[1] = k * dy;
  a.pull[2] = k * dz;
  // 6. The velocity, then 7. the position with the new velocity.
  for (int axis = 0; axis < 3; ++axis) {
    a.velocity[axis] = a.velocity[axis] + a.pull[axis];
    a.position[axis] = a.position[axis] + a.velocity[axis];
  }
}

void stepPoints() {
#ifdef VORTELLE_REFERENCE_LOOPS
  stepPointsReference();
#else
  stepPointsVector();
#endif
}

void stepPointsReference() {
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    for (int p = 0; p < pointsPerClump; ++p) {
      for (int k = 0; k < clumpCount; ++k) pairUpdate(points[p], clumps[k]);
    }
  }
}

void stepClumps() {
  for (int i = 0; i < clumpCount; ++i) {
    for (int j = 0; j < clumpCount; ++j) {
      if (j != i) pairUpdate(clumps[i], clumps[j]);
    }
  }
}
