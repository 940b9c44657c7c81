#pragma once

#include <cstdint>

// Inside the scene library and its tests: the vector kernel of seedScene's point pass, compiled
// once per instruction set in seeding_vector.cpp and dispatched at run time to the widest one the
// machine has. Lays out every point of every clump, already seeded, for the extents width by
// height.
void seedPointsVector(int width, int height);

// The instruction set seedPointsVector dispatches to, such as "AVX2".
const char* seedPointsVectorTarget();

// Division of a draw (0 to randomMax) by a fixed positive divisor as a multiplication and a
// shift, exact for every draw: n / divisor == (n * multiplier) >> shift, without overflow in 32
// bits. The kernel reduces draws by extents that are not powers of two with it.
struct DrawDivisor {
  std::uint32_t multiplier;
  int shift;
};
DrawDivisor drawDivisor(int divisor);
