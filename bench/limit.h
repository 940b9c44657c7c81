#pragma once

#include <cstddef>

// out[i] = sqrt(a[i]) + b[i] / c[i] for i below n, a multiple of 16, with aligned arrays and
// the widest vectors the machine has: every square root and division is independent of the
// others, so the loop runs at the machine's throughput for them.
void sqrtDivLanes(const double* a, const double* b, const double* c, double* out, std::size_t n);

// The instruction set sqrtDivLanes dispatches to.
const char* sqrtDivTarget();
