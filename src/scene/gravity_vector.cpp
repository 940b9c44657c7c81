// The kernel of stepPoints: pairUpdate applied to many points at once, compiled once per
// instruction set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/gravity_vector.cpp"
#include "scene/gravity_vector.h"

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

// The ten fields of a Body as one array of floats: position 0 to 2, velocity 3 to 5, pull 6 to 8,
// mass 9.
HWY_INLINE float* fields(Body& body) {
  return reinterpret_cast<float*>(&body);
}
HWY_INLINE const float* fields(const Body& body) {
  return reinterpret_cast<const float*>(&body);
}

#if HWY_TARGET != HWY_SCALAR
// Four points at a time, fields 0 to 7 of a Body are moved as two groups of four, each turned
// around with a 4 by 4 transpose: far cheaper than moving them one float at a time. A third
// group would reach past the pull into the mass, which the step leaves alone, so pull z goes
// point by point.
using Quad = hn::FixedTag<float, 4>;
using QuadVec = hn::Vec<Quad>;
constexpr int quadPoints = 4;

// Rows r0 to r3 become the columns c0 to c3: ci holds field i of the four rows.
HWY_INLINE void transpose(QuadVec& c0, QuadVec& c1, QuadVec& c2, QuadVec& c3) {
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

// Fields first to first + 3 of four consecutive points: fi holds field first + i of each.
HWY_INLINE void loadFields(const Body* points, int first, QuadVec& f0, QuadVec& f1, QuadVec& f2,
                           QuadVec& f3) {
  const Quad d;
  f0 = hn::LoadU(d, fields(points[0]) + first);
  f1 = hn::LoadU(d, fields(points[1]) + first);
  f2 = hn::LoadU(d, fields(points[2]) + first);
  f3 = hn::LoadU(d, fields(points[3]) + first);
  transpose(f0, f1, f2, f3);
}

// The converse of loadFields: fi becomes field first + i of each of the four points.
HWY_INLINE void storeFields(QuadVec f0, QuadVec f1, QuadVec f2, QuadVec f3, int first,
                            Body* points) {
  const Quad d;
  transpose(f0, f1, f2, f3);
  hn::StoreU(f0, d, fields(points[0]) + first);
  hn::StoreU(f1, d, fields(points[1]) + first);
  hn::StoreU(f2, d, fields(points[2]) + first);
  hn::StoreU(f3, d, fields(points[3]) + first);
}
#endif

// Position and velocity of points [0, count) into the block; lanes up to end are zero and are
// computed on but never stored.
static void loadBlock(const Body* points, int count, int end, PointBlock& block) {
  int i = 0;
#if HWY_TARGET != HWY_SCALAR
  const Quad d;
  for (; i + quadPoints <= count; i += quadPoints) {
    QuadVec positionX, positionY, positionZ, velocityX, velocityY, velocityZ, pullX, pullY;
    loadFields(points + i, 0, positionX, positionY, positionZ, velocityX);
    // The pull comes along in the second group but is not read: the step overwrites it.
    loadFields(points + i, 4, velocityY, velocityZ, pullX, pullY);
    hn::Store(positionX, d, block.position[0] + i);
    hn::Store(positionY, d, block.position[1] + i);
    hn::Store(positionZ, d, block.position[2] + i);
    hn::Store(velocityX, d, block.velocity[0] + i);
    hn::Store(velocityY, d, block.velocity[1] + i);
    hn::Store(velocityZ, d, block.velocity[2] + i);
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
    storeFields(hn::Load(d, block.position[0] + i), hn::Load(d, block.position[1] + i),
                hn::Load(d, block.position[2] + i), hn::Load(d, block.velocity[0] + i), 0,
                points + i);
    storeFields(hn::Load(d, block.velocity[1] + i), hn::Load(d, block.velocity[2] + i),
                hn::Load(d, block.pull[0] + i), hn::Load(d, block.pull[1] + i), 4, points + i);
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

void stepPointsVector() {
  HWY_DYNAMIC_DISPATCH(vortelle::StepPointsVector)();
}

const char* stepPointsVectorTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::StepPointsTarget)();
}
#endif
