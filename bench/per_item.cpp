/*
 * Turns the items of one iteration into a total for the library's rate and an inverted per-item
 * counter.
 */
#include "per_item.h"

#include <cstdint>

void countItems(benchmark::State& state, double itemsPerIteration) {
  state.SetItemsProcessed(
      static_cast<std::int64_t>(static_cast<double>(state.iterations()) * itemsPerIteration));
  // The rate is items times iterations over elapsed time; inverted, 512 items in 256 ns give 0.5
  // ns.
  state.counters["time_per_item"] =
      benchmark::Counter(itemsPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
