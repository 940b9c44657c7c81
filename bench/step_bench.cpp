#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "scene/gravity.h"
#include "shared/scene_fixture.h"

// One item is one pair update: clumps * clumps * points per tick.
static void stepBench(benchmark::State& state, void (*step)(), int clumpTotal, int points) {
  setUpScene(clumpTotal, points, 512, 512, 1);
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  const double items = static_cast<double>(clumpTotal) * clumpTotal * points;
  state.SetItemsProcessed(
      static_cast<std::int64_t>(static_cast<double>(state.iterations()) * items));
  state.counters["time_per_item"] = benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (step == stepPoints) state.SetLabel(stepPointsTarget());
}

static bool registerStepBenches() {
  const int sizes[][2] = {{8, 500}, {9, 20000}, {9, 100000}};
  for (const auto& size : sizes) {
    const std::string counts = std::to_string(size[0]) + "/" + std::to_string(size[1]);
    benchmark::RegisterBenchmark(("stepPoints/own/" + counts).c_str(), stepBench, stepPoints,
                                 size[0], size[1]);
    benchmark::RegisterBenchmark(("stepPoints/reference/" + counts).c_str(), stepBench,
                                 stepPointsReference, size[0], size[1]);
  }
  return true;
}
static const bool stepBenchesRegistered = registerStepBenches();
