// vortelle-bench: Google Benchmark's flags, and --targets (see targets.h), which is taken out
// before the library reads the rest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "registration.h"
#include "targets.h"

int main(int argc, char** argv) {
  TargetList targets;
  std::string error;
  // This has to come before benchmark::Initialize, which does not know --targets and would leave
  // it to be reported as unrecognized.
  if (!takeTargetsFlag(argc, argv, targets, error)) {
    std::fprintf(stderr, "vortelle-bench: %s\n", error.c_str());
    return 2;
  }
  // Printed here because Initialize prints the library's own help and exits on this flag.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "vortelle-bench [--targets=NAME,...|all] and Google Benchmark's flags below\n"
          "  --targets: Highway's instruction sets to run on, as AVX3,AVX2; by default every one\n"
          "  the processor has, all adds the fallbacks\n\n");
    }
  }
  // Registration only queues the runs; RunSpecifiedBenchmarks later picks among them by the flags
  // Initialize has read.
  registerLimitBenches(targets);
  registerStepBenches(targets);
  registerSeedBenches(targets);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
