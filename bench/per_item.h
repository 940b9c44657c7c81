#pragma once

#include <benchmark/benchmark.h>

// Reports the rate and the cost of one item, for a benchmark that handles itemsPerIteration items
// in every iteration: items_per_second and time_per_item, the counters bench/table.py reads.
void countItems(benchmark::State& state, double itemsPerIteration);
