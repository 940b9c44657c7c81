#pragma once

// Inside the scene library, its tests and benchmarks: the vector kernel of stepPoints, compiled
// once per instruction set in gravity_vector.cpp and dispatched at run time to the widest one the
// machine has.
void stepPointsVector();

// The instruction set stepPointsVector dispatches to, such as "AVX2".
const char* stepPointsTarget();
