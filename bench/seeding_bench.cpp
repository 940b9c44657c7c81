#include <benchmark/benchmark.h>

#include <string>

#include "per_item.h"
#include "scene/random.h"
#include "scene/seeding.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"

// One item is one seeded point. Every seeding starts from the same random state, so the own and
// the reference seeding make the same draws.
static void seedBench(benchmark::State& state, void (*seed)(), int clumpTotal, int points,
                      int width, int height) {
  setUpScene(clumpTotal, points, width, height, 1);
  for (auto _ : state) {
    randomSeed(1);
    seed();
    benchmark::ClobberMemory();
  }
  countItems(state, static_cast<double>(clumpTotal) * points);
}

static bool registerSeedBenches() {
  const int sizes[][2] = {{8, 500}, {9, 100000}};
  // The start-up extent, a full-HD window, and one just beyond 8 to 1: its own size at the
  // defaults, a raised height at 9 clumps of 100,000.
  const int windows[][2] = {{512, 512}, {1920, 1080}, {1920, 240}};
  for (const auto& size : sizes) {
    for (const auto& window : windows) {
      const std::string counts = std::to_string(size[0]) + "/" + std::to_string(size[1]) + "/" +
                                 std::to_string(window[0]) + "x" + std::to_string(window[1]);
      benchmark::RegisterBenchmark(("seedScene/own/" + counts).c_str(), seedBench, seedScene,
                                   size[0], size[1], window[0], window[1]);
      benchmark::RegisterBenchmark(("seedScene/reference/" + counts).c_str(), seedBench,
                                   seedSceneReference, size[0], size[1], window[0], window[1]);
    }
  }
  // Thin windows at the largest usual scene: one seeding near the attempt budget, under a second;
  // the reference loop would take several, so only the own seeding runs.
  const int thinWindows[][2] = {{1920, 11}, {11, 1920}, {1, 1}};
  for (const auto& window : thinWindows) {
    const std::string name =
        "seedScene/own/9/100000/" + std::to_string(window[0]) + "x" + std::to_string(window[1]);
    benchmark::RegisterBenchmark(name.c_str(), seedBench, seedScene, 9, 100000, window[0],
                                 window[1]);
  }
  return true;
}
static const bool seedBenchesRegistered = registerSeedBenches();
