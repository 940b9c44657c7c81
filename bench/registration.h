#pragma once

#include "targets.h"

// Each registers its benchmarks once for every target and, where there is one, once for the
// reference loop, the targets of one scene side by side so that they meet the same machine.
// Names read family/what ran/sizes, as stepPoints/AVX3/9/100000 beside
// stepPoints/reference/9/100000, and each run's label names the target dispatch reached.
void registerLimitBenches(const TargetList& targets);
void registerStepBenches(const TargetList& targets);
void registerSeedBenches(const TargetList& targets);
