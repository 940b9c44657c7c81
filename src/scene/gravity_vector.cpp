// The kernel of stepPoints: pairUpdate applied to many points at once, compiled once per
// instruction set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/gravity_vector.cpp"
#include "scene/gravity_vector.h"

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/body.h"
#include "scene/gravity.h"
#include "scene/round_to_float-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors of points carried through the clumps side by side. Each pair update of a vector waits
// about seventy cycles for the one before it, while the divider takes the square roots and
// divisions of one vector of floats in under thirty, so three chains keep it busy: two leave it
// idle, and five no longer fit the registers and go slower.
constexpr int groups = 3;
// The most lanes of floats in a vector on any target.
constexpr int maxLanes = HWY_MAX_BYTES / 4;

// The ten fields of a Body as one array of floats: position 0 to 2, velocity 3 to 5, pull 6 to 8,
// mass 9.
HWY_INLINE float* fields(Body& body) {
  return reinterpret_cast<float*>(&body);
}

#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE
// A vector of consecutive points is moved as two groups of four fields, each turned around with
// a 4 by 4 transpose in every block of four lanes: far cheaper than moving them one float at a
// time. Block b of row j holds the four fields of point j + 4b, one unaligned load each. A third
// group would reach past the pull into the mass, which the step leaves alone, so pull z goes
// point by point.
template <class D>
HWY_INLINE hn::Vec<D> loadRow(D d, Body* row, int first) {
  if constexpr (hn::MaxLanes(D()) == 4) {
    return hn::LoadU(d, fields(row[0]) + first);
  } else {
    const hn::Half<D> dh;
    return hn::Combine(d, loadRow(dh, row + hn::MaxLanes(D()) / 2, first), loadRow(dh, row, first));
  }
}

template <class D>
HWY_INLINE void storeRow(D d, hn::Vec<D> row, Body* points, int first) {
  if constexpr (hn::MaxLanes(D()) == 4) {
    hn::StoreU(row, d, fields(points[0]) + first);
  } else {
    const hn::Half<D> dh;
    storeRow(dh, hn::LowerHalf(dh, row), points, first);
    storeRow(dh, hn::UpperHalf(dh, row), points + hn::MaxLanes(D()) / 2, first);
  }
}

// Within every block of four lanes, rows r0 to r3 become the columns c0 to c3: ci holds field i.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void transpose(D d, V& c0, V& c1, V& c2, V& c3) {
  const hn::Repartition<double, D> pairs;
  const auto low01 = hn::BitCast(pairs, hn::InterleaveLower(d, c0, c1));
  const auto low23 = hn::BitCast(pairs, hn::InterleaveLower(d, c2, c3));
  const auto high01 = hn::BitCast(pairs, hn::InterleaveUpper(d, c0, c1));
  const auto high23 = hn::BitCast(pairs, hn::InterleaveUpper(d, c2, c3));
  c0 = hn::BitCast(d, hn::InterleaveLower(pairs, low01, low23));
  c1 = hn::BitCast(d, hn::InterleaveUpper(pairs, low01, low23));
  c2 = hn::BitCast(d, hn::InterleaveLower(pairs, high01, high23));
  c3 = hn::BitCast(d, hn::InterleaveUpper(pairs, high01, high23));
}

// Fields first to first + 3 of a vector of consecutive points: fi holds field first + i.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void loadFields(D d, Body* points, int first, V& f0, V& f1, V& f2, V& f3) {
  f0 = loadRow(d, points, first);
  f1 = loadRow(d, points + 1, first);
  f2 = loadRow(d, points + 2, first);
  f3 = loadRow(d, points + 3, first);
  transpose(d, f0, f1, f2, f3);
}

// The converse of loadFields.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void storeFields(D d, V f0, V f1, V f2, V f3, int first, Body* points) {
  transpose(d, f0, f1, f2, f3);
  storeRow(d, f0, points, first);
  storeRow(d, f1, points + 1, first);
  storeRow(d, f2, points + 2, first);
  storeRow(d, f3, points + 3, first);
}
#endif

#if HWY_HAVE_SCALABLE
// The lengths of scalable vectors are known only when the program runs: their points are
// gathered and scattered, field by field.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToSigned<D>> bodyOffsets(D d) {
  const hn::RebindToSigned<D> di;
  (void)d;
  return hn::Mul(hn::Iota(di, 0), hn::Set(di, static_cast<int32_t>(sizeof(Body) / sizeof(float))));
}
#endif

// Position and velocity of a vector of consecutive points, lane i holding point i.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void loadPoints(D d, Body* points, V& px, V& py, V& pz, V& vx, V& vy, V& vz) {
#if HWY_TARGET == HWY_SCALAR
  px = hn::LoadU(d, &points->position[0]);
  py = hn::LoadU(d, &points->position[1]);
  pz = hn::LoadU(d, &points->position[2]);
  vx = hn::LoadU(d, &points->velocity[0]);
  vy = hn::LoadU(d, &points->velocity[1]);
  vz = hn::LoadU(d, &points->velocity[2]);
#elif HWY_HAVE_SCALABLE
  const auto offsets = bodyOffsets(d);
  px = hn::GatherIndex(d, &points->position[0], offsets);
  py = hn::GatherIndex(d, &points->position[1], offsets);
  pz = hn::GatherIndex(d, &points->position[2], offsets);
  vx = hn::GatherIndex(d, &points->velocity[0], offsets);
  vy = hn::GatherIndex(d, &points->velocity[1], offsets);
  vz = hn::GatherIndex(d, &points->velocity[2], offsets);
#else
  // The pull comes along in the second group but is not read: the step overwrites it.
  V unusedX, unusedY;
  loadFields(d, points, 0, px, py, pz, vx);
  loadFields(d, points, 4, vy, vz, unusedX, unusedY);
#endif
}

// Position, velocity and pull back into the points; mass is left alone.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void storePoints(D d, V px, V py, V pz, V vx, V vy, V vz, V fx, V fy, V fz,
                            Body* points) {
#if HWY_TARGET == HWY_SCALAR
  hn::StoreU(px, d, &points->position[0]);
  hn::StoreU(py, d, &points->position[1]);
  hn::StoreU(pz, d, &points->position[2]);
  hn::StoreU(vx, d, &points->velocity[0]);
  hn::StoreU(vy, d, &points->velocity[1]);
  hn::StoreU(vz, d, &points->velocity[2]);
  hn::StoreU(fx, d, &points->pull[0]);
  hn::StoreU(fy, d, &points->pull[1]);
  hn::StoreU(fz, d, &points->pull[2]);
#elif HWY_HAVE_SCALABLE
  const auto offsets = bodyOffsets(d);
  hn::ScatterIndex(px, d, &points->position[0], offsets);
  hn::ScatterIndex(py, d, &points->position[1], offsets);
  hn::ScatterIndex(pz, d, &points->position[2], offsets);
  hn::ScatterIndex(vx, d, &points->velocity[0], offsets);
  hn::ScatterIndex(vy, d, &points->velocity[1], offsets);
  hn::ScatterIndex(vz, d, &points->velocity[2], offsets);
  hn::ScatterIndex(fx, d, &points->pull[0], offsets);
  hn::ScatterIndex(fy, d, &points->pull[1], offsets);
  hn::ScatterIndex(fz, d, &points->pull[2], offsets);
#else
  storeFields(d, px, py, pz, vx, 0, points);
  storeFields(d, vy, vz, fx, fy, 4, points);
  HWY_ALIGN float pullZ[maxLanes];
  hn::Store(fz, d, pullZ);
  for (size_t i = 0; i < hn::Lanes(d); ++i) points[i].pull[2] = pullZ[i];
#endif
}

// pairUpdate, steps 2 to 4, from the float differences of as many lanes as a vector of doubles
// has: their squares summed in double (x and y, then z), the square root and the coefficient
// rounded to float. No operation is fused, so every lane gets the bits pairUpdate gives.
template <class DF, class V = hn::Vec<DF>>
HWY_INLINE V coefficient(DF df, V dx, V dy, V dz, double numerator) {
  const hn::Rebind<double, DF> dd;
  const auto wx = hn::PromoteTo(dd, dx);
  const auto wy = hn::PromoteTo(dd, dy);
  const auto wz = hn::PromoteTo(dd, dz);
  const auto s = hn::Add(hn::Add(hn::Mul(wx, wx), hn::Mul(wy, wy)), hn::Mul(wz, wz));
  const auto r = hn::Sqrt(s);
  // Lanes within the cut-off, or not a number, get k = +0 as pairUpdate gives them.
  const auto k = hn::IfThenElseZero(hn::Gt(r, hn::Set(dd, minPullDistance)),
                                    hn::Div(hn::Set(dd, numerator), hn::Mul(r, r)));
  return roundToFloat(df, dd, k);
}

// The whole of pairUpdate for a vector of points under one clump. Only the pull of the last
// clump survives a tick, so only its pull is kept, in fx, fy and fz.
template <bool keepPull, class D, class V = hn::Vec<D>>
HWY_INLINE void pullPoints(D d, const Body& clump, V& px, V& py, V& pz, V& vx, V& vy, V& vz, V& fx,
                           V& fy, V& fz) {
  // 1. The differences, in float.
  const V dx = hn::Sub(px, hn::Set(d, clump.position[0]));
  const V dy = hn::Sub(py, hn::Set(d, clump.position[1]));
  const V dz = hn::Sub(pz, hn::Set(d, clump.position[2]));
  // 2 to 4. The coefficient, from doubles that take twice the room of the floats: each half of
  // the lanes is one vector of doubles.
  const double numerator = pullNumerator(clump);
#if HWY_TARGET == HWY_SCALAR
  const V k = coefficient(d, dx, dy, dz, numerator);
#else
  const hn::Half<D> dh;
  const auto low = coefficient(dh, hn::LowerHalf(dh, dx), hn::LowerHalf(dh, dy),
                               hn::LowerHalf(dh, dz), numerator);
  const auto high = coefficient(dh, hn::UpperHalf(dh, dx), hn::UpperHalf(dh, dy),
                                hn::UpperHalf(dh, dz), numerator);
  const V k = hn::Combine(d, high, low);
#endif
  // 5. The pull, 6. the velocity and 7. the position, on full vectors of floats.
  const V pullX = hn::Mul(k, dx);
  const V pullY = hn::Mul(k, dy);
  const V pullZ = hn::Mul(k, dz);
  vx = hn::Add(vx, pullX);
  vy = hn::Add(vy, pullY);
  vz = hn::Add(vz, pullZ);
  px = hn::Add(px, vx);
  py = hn::Add(py, vy);
  pz = hn::Add(pz, vz);
  if (keepPull) {
    fx = pullX;
    fy = pullY;
    fz = pullZ;
  }
}

// groups vectors of consecutive points through every clump in index order. Vectors cannot be
// kept in arrays on every target, so each group has variables of its own.
template <class D>
HWY_INLINE void stepSpan(D d, Body* points) {
  using V = hn::Vec<D>;
  const size_t lanes = hn::Lanes(d);
  Body* points1 = points + lanes;
  Body* points2 = points + 2 * lanes;
  V px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0;
  V px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1;
  V px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2;
  loadPoints(d, points, px0, py0, pz0, vx0, vy0, vz0);
  loadPoints(d, points1, px1, py1, pz1, vx1, vy1, vz1);
  loadPoints(d, points2, px2, py2, pz2, vx2, vy2, vz2);
  for (int k = 0; k + 1 < clumpCount; ++k) {
    const Body& clump = clumps[k];
    pullPoints<false>(d, clump, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0);
    pullPoints<false>(d, clump, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1);
    pullPoints<false>(d, clump, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2);
  }
  const Body& last = clumps[clumpCount - 1];
  pullPoints<true>(d, last, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0);
  pullPoints<true>(d, last, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1);
  pullPoints<true>(d, last, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2);
  storePoints(d, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0, points);
  storePoints(d, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1, points1);
  storePoints(d, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2, points2);
}

// Each pair update of a point depends on the one before it, through the position, so a point on
// its own is one long chain of square roots and divisions waiting for each other. Points never
// pull each other, so the chains of different points are independent: a few vectors of points
// stay in registers through every clump, each point still taking its clumps in index order, and
// the processor works on the square roots and divisions of all of them at once. Nothing goes
// through memory between the clumps.
void StepPointsVector() {
  const hn::ScalableTag<float> d;
  const int span = groups * static_cast<int>(hn::Lanes(d));
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    int first = 0;
    for (; first + span <= pointsPerClump; first += span) stepSpan(d, points + first);
    if (first < pointsPerClump) {
      // The last points go through a span of copies; the lanes past them compute on zeros and
      // are never stored.
      Body tail[groups * maxLanes] = {};
      const int count = pointsPerClump - first;
      for (int i = 0; i < count; ++i) tail[i] = points[first + i];
      stepSpan(d, tail);
      for (int i = 0; i < count; ++i) points[first + i] = tail[i];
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
