#pragma once

// Inside the scene library only: the vector kernel of seedScene's point pass, compiled once per
// instruction set in seeding_vector.cpp and dispatched at run time to the widest one the machine
// has. Lays out every point of every clump, already seeded, for the extents width by height.
void seedPointsVector(int width, int height);

// The instruction set seedPointsVector dispatches to, such as "AVX2".
const char* seedPointsVectorTarget();

// Shared by seedPoint and the kernel's finish: every point starts at this speed around its clump,
// and its final z offset is a draw of this scale over its squared distance.
const double orbitSpeed = 1.6;
const int zSpread = 50;
