#pragma once

// Inside the scene library and its tests: the vector kernel of seedScene's point pass, compiled
// once per instruction set in seeding_vector.cpp and dispatched at run time to the widest one the
// machine has. Lays out every point of every clump, already seeded, for the extents width by
// height.
void seedPointsVector(int width, int height);

// The instruction set seedPointsVector dispatches to, such as "AVX2".
const char* seedPointsTarget();
