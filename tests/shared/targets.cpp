/*
 * Wraps Highway's dispatch controls so that callers handle instruction sets as plain integers.
 */
#include "shared/targets.h"

#include "hwy/highway.h"

std::vector<std::int64_t> runnableTargets() {
  std::vector<std::int64_t> targets;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) targets.push_back(target);
  return targets;
}

void forceTarget(std::int64_t target) {
  hwy::SetSupportedTargetsForTest(target);
}

void releaseTarget() {
  // Zero ends the override instead of selecting a set.
  hwy::SetSupportedTargetsForTest(0);
}

const char* targetName(std::int64_t target) {
  return hwy::TargetName(target);
}
