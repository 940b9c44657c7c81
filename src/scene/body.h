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
