// What an emulated processor offers hangs on options that fail quietly: raising the largest SVE
// length leaves a process at the emulator's starting length of 512 bits, and a processor model
// without SVE2 simply has none. The per-target tests pass on whatever they are given, so a run
// that claims instruction sets and widths names them, and this test holds it to them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/dispatch_test.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace dispatch_test {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The scene's kernels size their vectors of floats with the same tag.
size_t FloatVectorBits() {
  return hn::Lanes(hn::ScalableTag<float>()) * 32;
}

}  // namespace HWY_NAMESPACE
}  // namespace dispatch_test
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace dispatch_test {
HWY_EXPORT(FloatVectorBits);
}  // namespace dispatch_test

// VORTELLE_EXPECTED_TARGETS lists, widest first, "NAME:BITS" for every instruction set dispatch
// can reach, as in "SVE2:512 SVE:512 NEON:128 SCALAR:32".
TEST(Dispatch, ReachesTheTargetsAndWidthsTheRunNames) {
  const char* expected = std::getenv("VORTELLE_EXPECTED_TARGETS");
  if (expected == nullptr) GTEST_SKIP() << "VORTELLE_EXPECTED_TARGETS names none";
  std::string reached;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    if (!reached.empty()) reached += ' ';
    reached += hwy::TargetName(target);
    reached += ':' + std::to_string(HWY_DYNAMIC_DISPATCH(dispatch_test::FloatVectorBits)());
  }
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(reached, expected);
}
#endif
