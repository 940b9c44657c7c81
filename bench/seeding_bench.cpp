#include <benchmark/benchmark.h>

#include <string>

#include "per_item.h"
#include "registration.h"
#include "scene/random.h"
#include "scene/seeding.h"
#include "scene/seeding_vector.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"

// One item is one seeded point. Every seeding starts from the same random state, so the fast and
// the reference seeding make the same draws. target 0 runs the reference.
static void seedBench(benchmark::State& state, std::int64_t target, int clumpTotal, int points,
                      int width, int height) {
  std::string reached;
  if (!dispatchTo(target, seedPointsTarget, reached)) {
    state.SkipWithError(("dispatch reached " + reached).c_str());
    return;
  }
  void (*const seed)() = target == 0 ? seedSceneReference : seedScene;
  setUpScene(clumpTotal, points, width, height, 1);
  for (auto _ : state) {
    randomSeed(1);
    seed();
    benchmark::ClobberMemory();
  }
  countItems(state, static_cast<double>(clumpTotal) * points);
  if (target != 0) state.SetLabel(reached);
}

static void registerSeedBench(const TargetList& targets, bool withReference, int clumpTotal,
                              int points, int width, int height) {
  const std::string sizes = std::to_string(clumpTotal) + "/" + std::to_string(points) + "/" +
                            std::to_string(width) + "x" + std::to_string(height);
  for (const std::int64_t target : targets) {
    const std::string name = "seedScene/" + std::string(targetName(target)) + "/" + sizes;
    benchmark::RegisterBenchmark(name.c_str(), seedBench, target, clumpTotal, points, width,
                                 height);
  }
  if (withReference) {
    benchmark::RegisterBenchmark(("seedScene/reference/" + sizes).c_str(), seedBench,
                                 std::int64_t{0}, clumpTotal, points, width, height);
  }
}

void registerSeedBenches(const TargetList& targets) {
  const int sizes[][2] = {{8, 500}, {9, 100000}};
  // The start-up extent, a full-HD window, and one just beyond 8 to 1: its own size at the
  // defaults, a raised height at 9 clumps of 100,000.
  const int windows[][2] = {{512, 512}, {1920, 1080}, {1920, 240}};
  for (const auto& size : sizes) {
    for (const auto& window : windows) {
      registerSeedBench(targets, true, size[0], size[1], window[0], window[1]);
    }
  }
  // Thin windows at the largest usual scene: one seeding near the attempt budget, under a second;
  // the reference loop would take several, so only the fast seeding runs.
  const int thinWindows[][2] = {{1920, 11}, {11, 1920}, {1, 1}};
  for (const auto& window : thinWindows) {
    registerSeedBench(targets, false, 9, 100000, window[0], window[1]);
  }
}
