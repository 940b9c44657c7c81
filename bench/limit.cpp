/*
 * Measures how fast the machine completes independent square roots and divisions. The part down to
 * HWY_AFTER_NAMESPACE is compiled again for each instruction set through foreach_target.h, while
 * the HWY_ONCE part is compiled once and holds the dispatch tables, the plain wrappers and the
 * benchmark. A run first steers dispatch to its target, then times sqrtDivLanes on arrays it fills
 * itself.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "limit.cpp"
#include "limit.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "hwy/aligned_allocator.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "per_item.h"
#include "registration.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void SqrtDivLanes(const double* a, const double* b, const double* c, double* out, size_t n) {
  const hn::ScalableTag<double> dd;
  // There is no tail loop: each turn loads and stores a whole vector, so an n that is no multiple
  // of the lane count would run past the arrays.
  for (size_t i = 0; i < n; i += hn::Lanes(dd)) {
    const auto root = hn::Sqrt(hn::Load(dd, a + i));
    const auto quotient = hn::Div(hn::Load(dd, b + i), hn::Load(dd, c + i));
    hn::Store(hn::Add(root, quotient), dd, out + i);
  }
}

const char* SqrtDivTarget() {
  return hwy::TargetName(HWY_TARGET);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(SqrtDivLanes);
HWY_EXPORT(SqrtDivTarget);
}  // namespace vortelle

void sqrtDivLanes(const double* a, const double* b, const double* c, double* out, size_t n) {
  HWY_DYNAMIC_DISPATCH(vortelle::SqrtDivLanes)(a, b, c, out, n);
}

const char* sqrtDivTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::SqrtDivTarget)();
}

// One item is one square root plus one division in one lane, at the target's width.
static void limitSqrtDiv(benchmark::State& state, std::int64_t target) {
  std::string reached;
  // sqrtDivTarget goes through the same dispatch as the kernel, so its answer tells which version
  // the timed loop will run.
  if (!dispatchTo(target, sqrtDivTarget, reached)) {
    state.SkipWithError(("dispatch reached " + reached).c_str());
    return;
  }
  // Four arrays of 512 doubles stay in the first-level cache, so memory plays no part.
  const std::size_t n = 512;
  auto a = hwy::AllocateAligned<double>(n);
  auto b = hwy::AllocateAligned<double>(n);
  auto c = hwy::AllocateAligned<double>(n);
  auto out = hwy::AllocateAligned<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The roots' inputs and the divisors stay positive (a from 1.0 to 190.07, c from 100.5 to
    // 764.8), so no lane yields a NaN or an infinity.
    a[i] = 1.0 + static_cast<double>(i) * 0.37;
    b[i] = -5.0 - static_cast<double>(i);
    c[i] = 100.5 + static_cast<double>(i) * 1.3;
  }
  for (auto _ : state) {
    sqrtDivLanes(a.get(), b.get(), c.get(), out.get(), n);
    // Together these two make the compiler treat the results as read on every turn, so the stores
    // must really happen.
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  countItems(state, static_cast<double>(n));
  state.SetLabel(reached);
}

void registerLimitBenches(const TargetList& targets) {
  for (const std::int64_t target : targets) {
    const std::string name = "limit/" + std::string(targetName(target)) + "/sqrtDiv/f64";
    benchmark::RegisterBenchmark(name.c_str(), limitSqrtDiv, target);
  }
}
#endif
