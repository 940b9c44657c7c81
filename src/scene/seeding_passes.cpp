#include "scene/seeding_passes.h"

#include <cmath>

#include "scene/scene.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_draws.h"

void seedClumps(int width, int height) {
  for (int i = 0; i < clumpCount; ++i) {
    Body& clump = clumps[i];
    clump.position[0] = static_cast<float>(signedDraw(width, 2));
    clump.position[1] = static_cast<float>(signedDraw(height, 2));
    clump.position[2] = static_cast<float>(signedDraw(width, 2));
    for (int axis = 0; axis < 3; ++axis) {
      clump.velocity[axis] = 0.0f;
      clump.pull[axis] = 0.0f;
    }
    clump.mass = clumpMass;
  }
}

int seedPoint(Body& point, const Body& clump, int width, int height) {
  const double radius = acceptanceRadius(width, height);
  int attempts = 0;
  float d;
  do {
    ++attempts;
    // 1 to 3. The offsets, the pairs xPair, yPair and zPair: quarters of a remainder in x and y,
    // the whole remainder in z.
    const int qx = signedDraw(width, planeDivisor);
    const int qy = signedDraw(height, planeDivisor);
    const int qz = signedDraw(width, 1);
    point.position[0] = static_cast<float>(qx + static_cast<double>(clump.position[0]));
    point.position[1] = static_cast<float>(qy + static_cast<double>(clump.position[1]));
    point.position[2] = static_cast<float>(qz + static_cast<double>(clump.position[2]));
    // 4. The distance. The differences are whole numbers, so squaring by multiplication is exact,
    // as pow(x, 2.0).
    const double ex = static_cast<double>(point.position[0]) - clump.position[0];
    const double ey = static_cast<double>(point.position[1]) - clump.position[1];
    const double ez = static_cast<double>(point.position[2]) - clump.position[2];
    d = static_cast<float>(std::sqrt(ex * ex + ey * ey + ez * ez));
    // 5. Accepted within the radius, its edge included.
  } while (!(d <= radius));

  // 6. The final z, nPair, over the squared distance. A point drawn exactly on its clump would be
  // thrown to infinity; it stays in the clump's plane.
  const int n = signedDraw(width, 1) * zSpread;
  const double dd = static_cast<double>(d) * d;
  const double zOffset = dd != 0.0 ? n / dd : 0.0;
  point.position[2] = static_cast<float>(zOffset + clump.position[2]);

  // 7. The planar offset and its length.
  const float dx = static_cast<float>(static_cast<double>(point.position[0]) - clump.position[0]);
  const float dy = static_cast<float>(static_cast<double>(point.position[1]) - clump.position[1]);
  const float rho =
      static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  // 8. The velocity, at right angles to the planar offset. On the clump's axis there is no
  // direction to orbit in; such a point starts at rest.
  if (rho != 0.0f) {
    point.velocity[0] = static_cast<float>(-(dy * orbitSpeed + clump.velocity[0]) / rho);
    point.velocity[1] = static_cast<float>((dx * orbitSpeed + clump.velocity[1]) / rho);
  } else {
    point.velocity[0] = 0.0f;
    point.velocity[1] = 0.0f;
  }
  point.velocity[2] = 0.0f;
  // 9. No pull yet, and the mass of every point.
  for (int axis = 0; axis < 3; ++axis) point.pull[axis] = 0.0f;
  point.mass = pointMass;
  return attempts;
}
