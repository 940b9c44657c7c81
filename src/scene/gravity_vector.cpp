// The fast stepPoints: pairUpdate applied to many points at once, compiled once per instruction
// set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/gravity_vector.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"
#include "scene/body.h"
#include "scene/gravity.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Points are copied into a block of this many, one array per coordinate, so that a vector holds
// the same coordinate of neighbouring points. A multiple of every lane count.
constexpr int blockPoints = 64;

struct PointBlock {
  HWY_ALIGN float position[3][blockPoints];
  HWY_ALIGN float velocity[3][blockPoints];
  HWY_ALIGN float pull[3][blockPoints];
};

// Rounds each lane to float as a cast does. The emulated targets clamp values beyond the float
// range, infinities included, so they convert lane by lane.
template <class DF, class DD>
HWY_INLINE hn::Vec<DF> roundToFloat(DF df, DD dd, hn::Vec<DD> wide) {
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
  HWY_ALIGN double lanes[hn::MaxLanes(DD())];
  HWY_ALIGN float narrow[hn::MaxLanes(DD())];
  hn::Store(wide, dd, lanes);
  for (size_t i = 0; i < hn::Lanes(dd); ++i) narrow[i] = static_cast<float>(lanes[i]);
  return hn::Load(df, narrow);
#else
  (void)dd;
  return hn::DemoteTo(df, wide);
#endif
}

// pairUpdate for the points at lanes [begin, end) of the block under one clump, a vector of
// points at a time, with exactly its operations in its order: float differences, their squares
// summed in double (x and y, then z), the square root, the coefficient rounded to float, and
// float products and sums. No operation is fused, so every lane gets the bits pairUpdate gives.
template <class DF, class DD>
HWY_INLINE void pullLanes(DF df, DD dd, PointBlock& block, int end, const Body& clump) {
  const auto bx = hn::Set(df, clump.position[0]);
  const auto by = hn::Set(df, clump.position[1]);
  const auto bz = hn::Set(df, clump.position[2]);
  const auto numerator = hn::Set(dd, pullNumerator(clump));
  const auto cutOff = hn::Set(dd, minPullDistance);
  const int lanes = static_cast<int>(hn::Lanes(dd));
  for (int i = 0; i < end; i += lanes) {
    float* px = block.position[0] + i;
    float* py = block.position[1] + i;
    float* pz = block.position[2] + i;
    const auto dx = hn::Sub(hn::Load(df, px), bx);
    const auto dy = hn::Sub(hn::Load(df, py), by);
    const auto dz = hn::Sub(hn::Load(df, pz), bz);
    const auto wx = hn::PromoteTo(dd, dx);
    const auto wy = hn::PromoteTo(dd, dy);
    const auto wz = hn::PromoteTo(dd, dz);
    const auto s = hn::Add(hn::Add(hn::Mul(wx, wx), hn::Mul(wy, wy)), hn::Mul(wz, wz));
    const auto r = hn::Sqrt(s);
    // Lanes within the cut-off, or not a number, get k = +0 as pairUpdate gives them.
    const auto wideK = hn::IfThenElseZero(hn::Gt(r, cutOff), hn::Div(numerator, hn::Mul(r, r)));
    const auto k = roundToFloat(df, dd, wideK);
    const auto fx = hn::Mul(k, dx);
    const auto fy = hn::Mul(k, dy);
    const auto fz = hn::Mul(k, dz);
    hn::Store(fx, df, block.pull[0] + i);
    hn::Store(fy, df, block.pull[1] + i);
    hn::Store(fz, df, block.pull[2] + i);
    const auto vx = hn::Add(hn::Load(df, block.velocity[0] + i), fx);
    const auto vy = hn::Add(hn::Load(df, block.velocity[1] + i), fy);
    const auto vz = hn::Add(hn::Load(df, block.velocity[2] + i), fz);
    hn::Store(vx, df, block.velocity[0] + i);
    hn::Store(vy, df, block.velocity[1] + i);
    hn::Store(vz, df, block.velocity[2] + i);
    hn::Store(hn::Add(hn::Load(df, px), vx), df, px);
    hn::Store(hn::Add(hn::Load(df, py), vy), df, py);
    hn::Store(hn::Add(hn::Load(df, pz), vz), df, pz);
  }
}

// Each pair update of a point depends on the one before it, through the position, so a point on
// its own is one long chain of square roots and divisions waiting for each other. Points never
// pull each other, so the chains of different points are independent: the clump loop runs
// outside the loop over a block of points, each point still takes its clumps in index order,
// and the processor works on the whole block's square roots and divisions at once.
void StepPointsVector() {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<float, decltype(dd)> df;
  const int lanes = static_cast<int>(hn::Lanes(dd));
  PointBlock block;
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    for (int first = 0; first < pointsPerClump; first += blockPoints) {
      const int count = pointsPerClump - first < blockPoints ? pointsPerClump - first : blockPoints;
      // Lanes past the last point of a short block are computed on zeros and never stored.
      const int end = (count + lanes - 1) / lanes * lanes;
      for (int i = 0; i < end; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
          block.position[axis][i] = i < count ? points[first + i].position[axis] : 0.0f;
          block.velocity[axis][i] = i < count ? points[first + i].velocity[axis] : 0.0f;
        }
      }
      for (int k = 0; k < clumpCount; ++k) pullLanes(df, dd, block, end, clumps[k]);
      for (int i = 0; i < count; ++i) {
        Body& point = points[first + i];
        for (int axis = 0; axis < 3; ++axis) {
          point.position[axis] = block.position[axis][i];
          point.velocity[axis] = block.velocity[axis][i];
          point.pull[axis] = block.pull[axis][i];
        }
      }
    }
  }
}

const char* StepPointsTarget() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(StepPointsVector);
HWY_EXPORT(StepPointsTarget);
}  // namespace vortelle

void stepPoints() { HWY_DYNAMIC_DISPATCH(vortelle::StepPointsVector)(); }

const char* stepPointsTarget() { return HWY_DYNAMIC_DISPATCH(vortelle::StepPointsTarget)(); }
#endif
