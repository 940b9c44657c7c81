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

// Points are copied into a block of this many, one array per field, so that a vector holds the
// same field of neighbouring points. A multiple of every lane count; the block stays in the
// first-level cache.
constexpr int blockPoints = 128;

struct PointBlock {
  HWY_ALIGN float position[3][blockPoints];
  HWY_ALIGN float velocity[3][blockPoints];
  HWY_ALIGN float pull[3][blockPoints];
  HWY_ALIGN float coefficient[blockPoints];
};

// The ten fields of a Body as one array of floats.
HWY_INLINE float* fields(Body& body) {
  return reinterpret_cast<float*>(&body);
}
HWY_INLINE const float* fields(const Body& body) {
  return reinterpret_cast<const float*>(&body);
}

#if HWY_TARGET != HWY_SCALAR
// Four points at a time the first nine fields of a Body are turned around with a 4 by 4 transpose
// of each group of four fields: far cheaper than moving them one float at a time.
using Quad = hn::FixedTag<float, 4>;

// Rows r0 to r3 become the columns c0 to c3: ci holds field i of the four rows.
HWY_INLINE void transpose(hn::Vec<Quad>& c0, hn::Vec<Quad>& c1, hn::Vec<Quad>& c2,
                          hn::Vec<Quad>& c3) {
  const Quad d;
  const auto low01 = hn::InterleaveLower(d, c0, c1);
  const auto low23 = hn::InterleaveLower(d, c2, c3);
  const auto high01 = hn::InterleaveUpper(d, c0, c1);
  const auto high23 = hn::InterleaveUpper(d, c2, c3);
  c0 = hn::ConcatLowerLower(d, low23, low01);
  c1 = hn::ConcatUpperUpper(d, low23, low01);
  c2 = hn::ConcatLowerLower(d, high23, high01);
  c3 = hn::ConcatUpperUpper(d, high23, high01);
}
constexpr int quadPoints = 4;
#endif

// Position and velocity of points [0, count) into the block; lanes up to end are zero and are
// computed on but never stored.
static void loadBlock(const Body* points, int count, int end, PointBlock& block) {
  int i = 0;
#if HWY_TARGET != HWY_SCALAR
  const Quad d;
  for (; i + quadPoints <= count; i += quadPoints) {
    auto p0 = hn::LoadU(d, fields(points[i]));
    auto p1 = hn::LoadU(d, fields(points[i + 1]));
    auto p2 = hn::LoadU(d, fields(points[i + 2]));
    auto p3 = hn::LoadU(d, fields(points[i + 3]));
    auto v0 = hn::LoadU(d, fields(points[i]) + 4);
    auto v1 = hn::LoadU(d, fields(points[i + 1]) + 4);
    auto v2 = hn::LoadU(d, fields(points[i + 2]) + 4);
    auto v3 = hn::LoadU(d, fields(points[i + 3]) + 4);
    transpose(p0, p1, p2, p3);
    transpose(v0, v1, v2, v3);
    hn::Store(p0, d, block.position[0] + i);
    hn::Store(p1, d, block.position[1] + i);
    hn::Store(p2, d, block.position[2] + i);
    hn::Store(p3, d, block.velocity[0] + i);
    hn::Store(v0, d, block.velocity[1] + i);
    hn::Store(v1, d, block.velocity[2] + i);
  }
#endif
  for (; i < end; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      block.position[axis][i] = i < count ? points[i].position[axis] : 0.0f;
      block.velocity[axis][i] = i < count ? points[i].velocity[axis] : 0.0f;
    }
  }
}

// Position, velocity and pull of points [0, count) back from the block; mass is left alone.
static void storeBlock(const PointBlock& block, int count, Body* points) {
  int i = 0;
#if HWY_TARGET != HWY_SCALAR
  const Quad d;
  for (; i + quadPoints <= count; i += quadPoints) {
    auto p0 = hn::Load(d, block.position[0] + i);
    auto p1 = hn::Load(d, block.position[1] + i);
    auto p2 = hn::Load(d, block.position[2] + i);
    auto p3 = hn::Load(d, block.velocity[0] + i);
    auto v0 = hn::Load(d, block.velocity[1] + i);
    auto v1 = hn::Load(d, block.velocity[2] + i);
    auto v2 = hn::Load(d, block.pull[0] + i);
    auto v3 = hn::Load(d, block.pull[1] + i);
    transpose(p0, p1, p2, p3);
    transpose(v0, v1, v2, v3);
    hn::StoreU(p0, d, fields(points[i]));
    hn::StoreU(p1, d, fields(points[i + 1]));
    hn::StoreU(p2, d, fields(points[i + 2]));
    hn::StoreU(p3, d, fields(points[i + 3]));
    hn::StoreU(v0, d, fields(points[i]) + 4);
    hn::StoreU(v1, d, fields(points[i + 1]) + 4);
    hn::StoreU(v2, d, fields(points[i + 2]) + 4);
    hn::StoreU(v3, d, fields(points[i + 3]) + 4);
    for (int j = 0; j < quadPoints; ++j) points[i + j].pull[2] = block.pull[2][i + j];
  }
#endif
  for (; i < count; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      points[i].position[axis] = block.position[axis][i];
      points[i].velocity[axis] = block.velocity[axis][i];
      points[i].pull[axis] = block.pull[axis][i];
    }
  }
}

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

// pairUpdate, steps 1 to 4, for the vector of points at lane i: float differences, their squares
// summed in double (x and y, then z), the square root and the coefficient rounded to float. No
// operation is fused, so every lane gets the bits pairUpdate gives.
template <class DF, class DD>
HWY_INLINE void coefficientLanes(DF df, DD dd, PointBlock& block, int i, const Body& clump) {
  const auto wx = hn::PromoteTo(
      dd, hn::Sub(hn::Load(df, block.position[0] + i), hn::Set(df, clump.position[0])));
  const auto wy = hn::PromoteTo(
      dd, hn::Sub(hn::Load(df, block.position[1] + i), hn::Set(df, clump.position[1])));
  const auto wz = hn::PromoteTo(
      dd, hn::Sub(hn::Load(df, block.position[2] + i), hn::Set(df, clump.position[2])));
  const auto s = hn::Add(hn::Add(hn::Mul(wx, wx), hn::Mul(wy, wy)), hn::Mul(wz, wz));
  const auto r = hn::Sqrt(s);
  // Lanes within the cut-off, or not a number, get k = +0 as pairUpdate gives them.
  const auto numerator = hn::Set(dd, pullNumerator(clump));
  const auto k = hn::IfThenElseZero(hn::Gt(r, hn::Set(dd, minPullDistance)),
                                    hn::Div(numerator, hn::Mul(r, r)));
  hn::Store(roundToFloat(df, dd, k), df, block.coefficient + i);
}

// pairUpdate, steps 5 to 7, for the vector of points at lane i: float products and sums. These
// need no double lanes, so they run on full float vectors. Only the pull of the last clump
// survives a tick, so only its pull is stored.
template <bool keepPull, class DW>
HWY_INLINE void moveLanes(DW dw, PointBlock& block, int i, const Body& clump) {
  const auto k = hn::Load(dw, block.coefficient + i);
  for (int axis = 0; axis < 3; ++axis) {
    float* position = block.position[axis] + i;
    float* velocity = block.velocity[axis] + i;
    const auto p = hn::Load(dw, position);
    const auto pull = hn::Mul(k, hn::Sub(p, hn::Set(dw, clump.position[axis])));
    const auto v = hn::Add(hn::Load(dw, velocity), pull);
    if (keepPull) hn::Store(pull, dw, block.pull[axis] + i);
    hn::Store(v, dw, velocity);
    hn::Store(hn::Add(p, v), dw, position);
  }
}

// One clump's pair update for lanes [0, end) of the block. The moves trail the coefficients by a
// few vectors, so that the cheap moves fill the time the divider needs and no move sits waiting
// on a division that has only just begun.
template <bool keepPull, class DF, class DD, class DW>
HWY_INLINE void pullBlock(DF df, DD dd, DW dw, PointBlock& block, int end, const Body& clump) {
  const int lanes = static_cast<int>(hn::Lanes(dd));
  const int wideLanes = static_cast<int>(hn::Lanes(dw));
  const int trail = 4 * wideLanes;
  for (int i = 0; i < end + trail; i += wideLanes) {
    for (int j = i; j < i + wideLanes && j < end; j += lanes)
      coefficientLanes(df, dd, block, j, clump);
    if (i >= trail) moveLanes<keepPull>(dw, block, i - trail, clump);
  }
}

// Each pair update of a point depends on the one before it, through the position, so a point on
// its own is one long chain of square roots and divisions waiting for each other. Points never
// pull each other, so the chains of different points are independent: the clump loop runs
// outside the loop over a block of points, each point still taking its clumps in index order,
// and the processor works on the square roots and divisions of many points at once.
void StepPointsVector() {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<float, decltype(dd)> df;
  const hn::ScalableTag<float> dw;
  const int wideLanes = static_cast<int>(hn::Lanes(dw));
  PointBlock block;
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    for (int first = 0; first < pointsPerClump; first += blockPoints) {
      const int count = pointsPerClump - first < blockPoints ? pointsPerClump - first : blockPoints;
      const int end = (count + wideLanes - 1) / wideLanes * wideLanes;
      loadBlock(points + first, count, end, block);
      for (int k = 0; k + 1 < clumpCount; ++k) pullBlock<false>(df, dd, dw, block, end, clumps[k]);
      pullBlock<true>(df, dd, dw, block, end, clumps[clumpCount - 1]);
      storeBlock(block, count, points + first);
    }
  }
}

const char* StepPointsTarget() {
  return hwy::TargetName(HWY_TARGET);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(StepPointsVector);
HWY_EXPORT(StepPointsTarget);
}  // namespace vortelle

void stepPoints() {
  HWY_DYNAMIC_DISPATCH(vortelle::StepPointsVector)();
}

const char* stepPointsTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::StepPointsTarget)();
}
#endif
