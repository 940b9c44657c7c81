#include <benchmark/benchmark.h>

#include <string>

#include "per_item.h"
#include "scene/gravity.h"
#include "scene/gravity_vector.h"
#include "shared/scene_fixture.h"

// One item is one pair update: clumps * clumps * points per tick.
static void stepBench(benchmark::State& state, void (*step)(), int clumpTotal, int points) {
  setUpScene(clumpTotal, points, 512, 512, 1);
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  countItems(state, static_cast<double>(clumpTotal) * clumpTotal * points);
  if (step == stepPoints) state.SetLabel(stepPointsTarget());
}

static void registerStepBench(int clumpTotal, int points) {
  const std::string counts = std::to_string(clumpTotal) + "/" + std::to_string(points);
  benchmark::RegisterBenchmark(("stepPoints/own/" + counts).c_str(), stepBench, stepPoints,
                               clumpTotal, points);
  benchmark::RegisterBenchmark(("stepPoints/reference/" + counts).c_str(), stepBench,
                               stepPointsReference, clumpTotal, points);
}

static bool registerStepBenches() {
  // The default scene, and the largest scenes users run.
  registerStepBench(8, 500);
  registerStepBench(9, 20000);
  registerStepBench(9, 100000);
  // How the cost of a pair grows with the points, from a scene that fits the first-level cache
  // to one ten times the last-level cache, and with the clumps that share each load of a point.
  for (const int points : {10, 100, 1000, 10000, 1000000}) registerStepBench(9, points);
  for (int clumpTotal = 1; clumpTotal <= 8; ++clumpTotal) registerStepBench(clumpTotal, 100000);
  return true;
}
static const bool stepBenchesRegistered = registerStepBenches();
