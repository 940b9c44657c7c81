#include <benchmark/benchmark.h>

#include <string>

#include "per_item.h"
#include "registration.h"
#include "scene/gravity.h"
#include "scene/gravity_vector.h"
#include "shared/scene_fixture.h"

// One item is one pair update: clumps * clumps * points per tick. target 0 runs the reference.
static void stepBench(benchmark::State& state, std::int64_t target, int clumpTotal, int points) {
  std::string reached;
  if (!dispatchTo(target, stepPointsTarget, reached)) {
    state.SkipWithError(("dispatch reached " + reached).c_str());
    return;
  }
  void (*const step)() = target == 0 ? stepPointsReference : stepPoints;
  setUpScene(clumpTotal, points, 512, 512, 1);
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  countItems(state, static_cast<double>(clumpTotal) * clumpTotal * points);
  if (target != 0) state.SetLabel(reached);
}

static void registerStepBench(const TargetList& targets, int clumpTotal, int points) {
  const std::string counts = std::to_string(clumpTotal) + "/" + std::to_string(points);
  for (const std::int64_t target : targets) {
    const std::string name = "stepPoints/" + std::string(targetName(target)) + "/" + counts;
    benchmark::RegisterBenchmark(name.c_str(), stepBench, target, clumpTotal, points);
  }
  benchmark::RegisterBenchmark(("stepPoints/reference/" + counts).c_str(), stepBench,
                               std::int64_t{0}, clumpTotal, points);
}

void registerStepBenches(const TargetList& targets) {
  // The default scene, and the largest scenes users run.
  registerStepBench(targets, 8, 500);
  registerStepBench(targets, 9, 20000);
  registerStepBench(targets, 9, 100000);
  // How the cost of a pair grows with the points, from a scene that fits the first-level cache
  // to one ten times the last-level cache, and with the clumps that share each load of a point.
  for (const int points : {10, 100, 1000, 10000, 1000000}) registerStepBench(targets, 9, points);
  for (int clumpTotal = 1; clumpTotal <= 8; ++clumpTotal) {
    registerStepBench(targets, clumpTotal, 100000);
  }
}
