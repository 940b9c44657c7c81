// The kernel of stepPoints: pairUpdate applied to many points at once, compiled once per
// instruction set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/gravity_vector.cpp"
#include "scene/gravity_vector.h"

#include <cstdint>

#include "hwy/cache_control.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/gravity_avx512_rows-inl.h"
#include "scene/max_lanes-inl.h"
#include "scene/pull.h"
#include "scene/round_to_float-inl.h"
#include "scene/scene.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The doubles of a vector of floats take twice its room: each half of its lanes is one vector of
// doubles, the low and the high one. The one-lane fallback's single lane is its own low half.
#if HWY_TARGET == HWY_SCALAR
template <class D>
using HalfLanes = D;
#else
template <class D>
using HalfLanes = hn::Half<D>;
#endif
template <class D>
using Doubles = hn::Vec<hn::Rebind<double, HalfLanes<D>>>;

// One vector of consecutive points on its way through the clumps: position p, velocity v, the
// pull f of the last clump, and the distances (low and high lanes) and coefficients k of the
// clump it is at.
#if HWY_HAVE_SCALABLE
// Sizeless vectors cannot be members: here a group refers to locals (see stepSpans).
template <class D>
struct Group {
  hn::Vec<D>&px, &py, &pz, &vx, &vy, &vz, &fx, &fy, &fz, &k;
  Doubles<D>&low, &high;
};
#else
template <class D>
struct Group {
  // Written out so that it takes this target's attributes, as Highway's vectors need.
  Group() {}
  hn::Vec<D> px, py, pz, vx, vy, vz, fx, fy, fz, k;
  Doubles<D> low, high;
};
#endif

// The ten fields of a Body as one array of floats: position 0 to 2, velocity 3 to 5, pull 6 to 8,
// mass 9.
HWY_INLINE float* fields(Body& body) {
  return reinterpret_cast<float*>(&body);
}

#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE
// A vector of consecutive points is loaded as two sets of four fields, each turned around with a
// 4 by 4 transpose in every block of four lanes: far cheaper than moving them one float at a
// time. Block b of row j holds the four fields of point j + 4b, one unaligned load each. A third
// set would reach past the pull into the mass, which the step leaves alone, so pull z is stored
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

#if HWY_TARGET <= HWY_AVX3
// With sixteen lanes each point's fields 0 to 7 move as one row of eight, two points a vector:
// half the loads and stores of rows of four, and fewer shuffles across blocks, the scarcer kind.
// After the transposes within blocks, points 0 to 3 and 4 to 7 (8 to 15 likewise) hold field i
// in blocks 0 and 2 and field i + 4 in blocks 1 and 3; one shuffle of blocks a field orders them.
template <class D>
HWY_INLINE void loadPairs(D d, Body* points, Group<D>& g) {
  const hn::Half<D> dh;
  hn::Vec<D> a[4], b[4];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    a[j] = hn::Combine(d, hn::LoadU(dh, fields(points[j + 4])), hn::LoadU(dh, fields(points[j])));
    b[j] =
        hn::Combine(d, hn::LoadU(dh, fields(points[j + 12])), hn::LoadU(dh, fields(points[j + 8])));
  }
  transpose(d, a[0], a[1], a[2], a[3]);
  transpose(d, b[0], b[1], b[2], b[3]);
  g.px = evenBlocks(a[0], b[0]);
  g.py = evenBlocks(a[1], b[1]);
  g.pz = evenBlocks(a[2], b[2]);
  g.vx = evenBlocks(a[3], b[3]);
  g.vy = oddBlocks(a[0], b[0]);
  g.vz = oddBlocks(a[1], b[1]);
}

// Fields 0 to 7 of sixteen points from f[0] to f[7], field by field: the converse of loadPairs.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void storePairs(D d, V f0, V f1, V f2, V f3, V f4, V f5, V f6, V f7, Body* points) {
  const hn::Half<D> dh;
  const V f[8] = {f0, f1, f2, f3, f4, f5, f6, f7};
  V a[4], b[4];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    a[j] = lowBlocksInterleaved(f[j], f[j + 4]);
    b[j] = highBlocksInterleaved(f[j], f[j + 4]);
  }
  transpose(d, a[0], a[1], a[2], a[3]);
  transpose(d, b[0], b[1], b[2], b[3]);
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    hn::StoreU(hn::LowerHalf(dh, a[j]), dh, fields(points[j]));
    hn::StoreU(hn::UpperHalf(dh, a[j]), dh, fields(points[j + 4]));
    hn::StoreU(hn::LowerHalf(dh, b[j]), dh, fields(points[j + 8]));
    hn::StoreU(hn::UpperHalf(dh, b[j]), dh, fields(points[j + 12]));
  }
}
#endif

// Fields first to first + 3 of a vector of consecutive points: fi holds field first + i.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void loadFields(D d, Body* points, int first, V& f0, V& f1, V& f2, V& f3) {
  f0 = loadRow(d, points, first);
  f1 = loadRow(d, points + 1, first);
  f2 = loadRow(d, points + 2, first);
  f3 = loadRow(d, points + 3, first);
  transpose(d, f0, f1, f2, f3);
}

// Fields 0 to 7 of the points whose fields 0 to 3 are block b of low and 4 to 7 block b of high,
// point b * 4 for block b: where a vector holds eight floats or more, each point's eight go out
// as one row, two stores fewer per point than two rows of four.
template <class D>
HWY_INLINE void storeRows(D d, hn::Vec<D> low, hn::Vec<D> high, Body* points) {
  if constexpr (hn::MaxLanes(D()) == 4) {
    hn::StoreU(low, d, fields(points[0]));
    hn::StoreU(high, d, fields(points[0]) + 4);
  } else if constexpr (hn::MaxLanes(D()) == 8) {
    hn::StoreU(hn::ConcatLowerLower(d, high, low), d, fields(points[0]));
    hn::StoreU(hn::ConcatUpperUpper(d, high, low), d, fields(points[4]));
  } else {
    const hn::Half<D> dh;
    storeRows(dh, hn::LowerHalf(dh, low), hn::LowerHalf(dh, high), points);
    storeRows(dh, hn::UpperHalf(dh, low), hn::UpperHalf(dh, high), points + hn::MaxLanes(D()) / 2);
  }
}

// The converse of loadFields for fields 0 to 7: a0 to a3 hold fields 0 to 3 and b0 to b3 fields
// 4 to 7 of a vector of consecutive points.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void storeFields(D d, V a0, V a1, V a2, V a3, V b0, V b1, V b2, V b3, Body* points) {
#if HWY_TARGET <= HWY_AVX3
  if constexpr (hn::MaxLanes(D()) == 16) {
    storePairs(d, a0, a1, a2, a3, b0, b1, b2, b3, points);
    return;
  }
#endif
  transpose(d, a0, a1, a2, a3);
  transpose(d, b0, b1, b2, b3);
  storeRows(d, a0, b0, points);
  storeRows(d, a1, b1, points + 1);
  storeRows(d, a2, b2, points + 2);
  storeRows(d, a3, b3, points + 3);
}
#endif

#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE
// The lengths of scalable vectors are known only when the program runs: their points are
// gathered and scattered, field by field, as is the one-lane fallback's single point.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToSigned<D>> bodyOffsets(D d) {
  const hn::RebindToSigned<D> di;
  (void)d;
  return hn::Mul(hn::Iota(di, 0), hn::Set(di, static_cast<int32_t>(sizeof(Body) / sizeof(float))));
}
#endif

// Position and velocity of a vector of consecutive points, lane i holding point i.
template <class D>
HWY_INLINE void loadPoints(D d, Body* points, Group<D>& g) {
#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE
  const auto offsets = bodyOffsets(d);
  g.px = hn::GatherIndex(d, &points->position[0], offsets);
  g.py = hn::GatherIndex(d, &points->position[1], offsets);
  g.pz = hn::GatherIndex(d, &points->position[2], offsets);
  g.vx = hn::GatherIndex(d, &points->velocity[0], offsets);
  g.vy = hn::GatherIndex(d, &points->velocity[1], offsets);
  g.vz = hn::GatherIndex(d, &points->velocity[2], offsets);
#else
#if HWY_TARGET <= HWY_AVX3
  if constexpr (hn::MaxLanes(D()) == 16) {
    loadPairs(d, points, g);
    return;
  }
#endif
  // The pull comes along in the second set but is not read: the step overwrites it.
  hn::Vec<D> unusedX, unusedY;
  loadFields(d, points, 0, g.px, g.py, g.pz, g.vx);
  loadFields(d, points, 4, g.vy, g.vz, unusedX, unusedY);
#endif
}

// Position, velocity and pull back into the points; mass is left alone.
template <class D>
HWY_INLINE void storePoints(D d, const Group<D>& g, Body* points) {
#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE
  const auto offsets = bodyOffsets(d);
  hn::ScatterIndex(g.px, d, &points->position[0], offsets);
  hn::ScatterIndex(g.py, d, &points->position[1], offsets);
  hn::ScatterIndex(g.pz, d, &points->position[2], offsets);
  hn::ScatterIndex(g.vx, d, &points->velocity[0], offsets);
  hn::ScatterIndex(g.vy, d, &points->velocity[1], offsets);
  hn::ScatterIndex(g.vz, d, &points->velocity[2], offsets);
  hn::ScatterIndex(g.fx, d, &points->pull[0], offsets);
  hn::ScatterIndex(g.fy, d, &points->pull[1], offsets);
  hn::ScatterIndex(g.fz, d, &points->pull[2], offsets);
#else
  storeFields(d, g.px, g.py, g.pz, g.vx, g.vy, g.vz, g.fx, g.fy, points);
  HWY_ALIGN float pullZ[maxLanes];
  hn::Store(g.fz, d, pullZ);
  for (size_t i = 0; i < hn::Lanes(d); ++i) points[i].pull[2] = pullZ[i];
#endif
}

// pairUpdate, steps 2 and 3, for as many lanes as a vector of doubles has: the squares of the
// float differences summed in double (x and y, then z) and the square root. No operation is
// fused, so every lane gets the bits pairUpdate gives.
template <class DH, class V = hn::Vec<DH>>
HWY_INLINE hn::Vec<hn::Rebind<double, DH>> distance(DH dh, V dx, V dy, V dz) {
  (void)dh;
  const hn::Rebind<double, DH> dd;
  const auto wx = hn::PromoteTo(dd, dx);
  const auto wy = hn::PromoteTo(dd, dy);
  const auto wz = hn::PromoteTo(dd, dz);
  return hn::Sqrt(hn::Add(hn::Add(hn::Mul(wx, wx), hn::Mul(wy, wy)), hn::Mul(wz, wz)));
}

// The first phase of a pair update, steps 1 to 3: the differences in float and the distances
// from one clump.
template <class D>
HWY_INLINE void distances(D d, const Body& clump, Group<D>& g) {
  const hn::Vec<D> dx = hn::Sub(g.px, hn::Set(d, clump.position[0]));
  const hn::Vec<D> dy = hn::Sub(g.py, hn::Set(d, clump.position[1]));
  const hn::Vec<D> dz = hn::Sub(g.pz, hn::Set(d, clump.position[2]));
#if HWY_TARGET == HWY_SCALAR
  g.low = distance(d, dx, dy, dz);
  g.high = g.low;
#else
  const hn::Half<D> dh;
  g.low = distance(dh, hn::LowerHalf(dh, dx), hn::LowerHalf(dh, dy), hn::LowerHalf(dh, dz));
  g.high = distance(dh, hn::UpperHalf(dh, dx), hn::UpperHalf(dh, dy), hn::UpperHalf(dh, dz));
#endif
}

// Step 4 for as many lanes as r has: the coefficient rounded to float. Lanes within the cut-off,
// or not a number, get k = +0 as pairUpdate gives them.
template <class DH>
HWY_INLINE hn::Vec<DH> coefficient(DH dh, hn::Vec<hn::Rebind<double, DH>> r, double numerator) {
  const hn::Rebind<double, DH> dd;
  const auto k = hn::IfThenElseZero(hn::Gt(r, hn::Set(dd, minPullDistance)),
                                    hn::Div(hn::Set(dd, numerator), hn::Mul(r, r)));
  return roundToFloat(dh, dd, k);
}

// The second phase, step 4, for the whole vector from its distances.
template <class D>
HWY_INLINE void coefficients(D d, const Body& clump, Group<D>& g) {
  const double numerator = pullNumerator(clump);
#if HWY_TARGET == HWY_SCALAR
  g.k = coefficient(d, g.low, numerator);
#else
  const hn::Half<D> dh;
  g.k = hn::Combine(d, coefficient(dh, g.high, numerator), coefficient(dh, g.low, numerator));
#endif
}

// The third phase: 5. the pull, 6. the velocity and 7. the position, on full vectors of floats.
// The differences are taken again from the positions the first phase read, which is cheaper
// than holding them in registers through the other two. Only the pull of the last clump
// survives a tick, so only its pull is kept.
template <bool keepPull, class D>
HWY_INLINE void move(D d, const Body& clump, Group<D>& g) {
  const hn::Vec<D> pullX = hn::Mul(g.k, hn::Sub(g.px, hn::Set(d, clump.position[0])));
  const hn::Vec<D> pullY = hn::Mul(g.k, hn::Sub(g.py, hn::Set(d, clump.position[1])));
  const hn::Vec<D> pullZ = hn::Mul(g.k, hn::Sub(g.pz, hn::Set(d, clump.position[2])));
  g.vx = hn::Add(g.vx, pullX);
  g.vy = hn::Add(g.vy, pullY);
  g.vz = hn::Add(g.vz, pullZ);
  g.px = hn::Add(g.px, g.vx);
  g.py = hn::Add(g.py, g.vy);
  g.pz = hn::Add(g.pz, g.vz);
  if (keepPull) {
    g.fx = pullX;
    g.fy = pullY;
    g.fz = pullZ;
  }
}

// A span is three groups carried through every clump a third of a clump apart, one in each
// phase: while one takes its square roots, the next waits for its divisions and the third moves
// its points, so the divider that square roots and divisions share finds work whose inputs are
// ready. For clump c (now) and c + 1 (next):
//            group 0              group 1              group 2
//   slot 1   move c               coefficients c       distances c
//   slot 2   distances c + 1      move c               coefficients c
//   slot 3   coefficients c + 1   distances c + 1      move c
// Group 0 therefore starts two phases ahead of group 2 and group 1 one phase. Spans side by side
// keep the phases group for group, and in each slot the first span's three phases come before
// the second's. Every loop over the spans unrolls, so that the groups stay in registers.
constexpr int groups = 3;
template <int spans, class D>
HWY_INLINE void stepGroups(D d, Body* points, Group<D> (&g)[spans][groups]) {
  const size_t lanes = hn::Lanes(d);
  const Body& first = clumps[0];
  const int last = clumpCount - 1;
#pragma GCC unroll 2
  for (int s = 0; s < spans; ++s) {
    Body* at = points + s * groups * lanes;
    loadPoints(d, at, g[s][0]);
    loadPoints(d, at + lanes, g[s][1]);
    loadPoints(d, at + 2 * lanes, g[s][2]);
  }
#pragma GCC unroll 2
  for (int s = 0; s < spans; ++s) {
    distances(d, first, g[s][0]);
    coefficients(d, first, g[s][0]);
    distances(d, first, g[s][1]);
  }
  for (int c = 0; c < last; ++c) {
    const Body& now = clumps[c];
    const Body& next = clumps[c + 1];
#pragma GCC unroll 2
    for (int s = 0; s < spans; ++s) {
      move<false>(d, now, g[s][0]);
      coefficients(d, now, g[s][1]);
      distances(d, now, g[s][2]);
    }
#pragma GCC unroll 2
    for (int s = 0; s < spans; ++s) {
      distances(d, next, g[s][0]);
      move<false>(d, now, g[s][1]);
      coefficients(d, now, g[s][2]);
    }
#pragma GCC unroll 2
    for (int s = 0; s < spans; ++s) {
      coefficients(d, next, g[s][0]);
      distances(d, next, g[s][1]);
      move<false>(d, now, g[s][2]);
    }
  }
  // The last clump, whose pulls are kept; the groups finish one phase apart.
  const Body& lastClump = clumps[last];
#pragma GCC unroll 2
  for (int s = 0; s < spans; ++s) {
    move<true>(d, lastClump, g[s][0]);
    coefficients(d, lastClump, g[s][1]);
    distances(d, lastClump, g[s][2]);
    move<true>(d, lastClump, g[s][1]);
    coefficients(d, lastClump, g[s][2]);
    move<true>(d, lastClump, g[s][2]);
  }
#pragma GCC unroll 2
  for (int s = 0; s < spans; ++s) {
    Body* at = points + s * groups * lanes;
    storePoints(d, g[s][0], at);
    storePoints(d, g[s][1], at + lanes);
    storePoints(d, g[s][2], at + 2 * lanes);
  }
}

#if HWY_HAVE_SCALABLE
// Binds each group to locals of its own, one group a call, then steps one span of them.
template <int spans, class D, class... Bound>
HWY_INLINE void stepSpans(D d, Body* points, Bound... bound) {
  static_assert(spans == 1, "scalable vectors step one span at a time");
  if constexpr (sizeof...(Bound) == groups) {
    Group<D> g[1][groups] = {{bound...}};
    stepGroups<1>(d, points, g);
  } else {
    hn::Vec<D> px, py, pz, vx, vy, vz, fx, fy, fz, k;
    Doubles<D> low, high;
    stepSpans<1>(d, points, bound..., Group<D>{px, py, pz, vx, vy, vz, fx, fy, fz, k, low, high});
  }
}
#else
// spans spans side by side, each of groups vectors of consecutive points.
template <int spans, class D>
HWY_INLINE void stepSpans(D d, Body* points) {
  Group<D> g[spans][groups];
  stepGroups<spans>(d, points, g);
}
#endif

// A span loads all its points at once and then computes for a long while without touching
// memory, so the processor's window never reaches the next span's loads: they are asked for a
// span ahead. Scenes beyond the last-level cache then run as fast as those within it.
HWY_INLINE void prefetchPoints(const Body* points, int count) {
  const char* bytes = reinterpret_cast<const char*>(points);
  const int size = count * static_cast<int>(sizeof(Body));
  for (int offset = 0; offset < size; offset += 64) hwy::Prefetch(bytes + offset);
}

#if HWY_TARGET <= HWY_AVX3
// With one or two clumps a span is a short chain from its loads to its stores, and one span fills
// the processor's window. On the AVX-512 targets, whose 32 registers hold three groups, the
// points go instead through one long pipeline along the points: three vectors in flight and a new
// one entering as the oldest leaves, each slot holding one vector in each phase. With one clump a
// vector takes three slots, one a phase; with two it takes six, and a vector enters every second
// slot.

// One slot with one clump: the oldest vector moves and leaves for oldestAt, the middle one takes
// its coefficients, and a new one enters from newAt.
template <class D>
HWY_INLINE void oneClumpSlot(D d, Group<D>& oldest, Group<D>& middle, Group<D>& newest,
                             Body* oldestAt, Body* newAt) {
  const Body& clump = clumps[0];
  loadPoints(d, newAt, newest);
  move<true>(d, clump, oldest);
  storePoints(d, oldest, oldestAt);
  coefficients(d, clump, middle);
  distances(d, clump, newest);
}

// Two slots with two clumps, as one: the oldest vector, at its coefficients of clump 1, moves and
// leaves; the middle one, at its move by clump 0, moves and takes its distances from clump 1; a
// new one enters and takes its coefficients of clump 0.
template <class D>
HWY_INLINE void twoClumpSlots(D d, Group<D>& oldest, Group<D>& middle, Group<D>& newest,
                              Body* oldestAt, Body* newAt) {
  const Body& first = clumps[0];
  const Body& second = clumps[1];
  loadPoints(d, newAt, newest);
  distances(d, first, newest);
  move<false>(d, first, middle);
  coefficients(d, second, oldest);
  coefficients(d, first, newest);
  distances(d, second, middle);
  move<true>(d, second, oldest);
  storePoints(d, oldest, oldestAt);
}

// Steps the points of one clump's swarm through the pipeline of one or two clumps, from the
// first point while two vectors remain at least; returns the first point after them. Not inlined:
// beside the spans it made their code slower.
template <class D>
HWY_NOINLINE int stepPipeline(D d, Body* points, int count) {
  const int lanes = static_cast<int>(hn::Lanes(d));
  if (count < 2 * lanes) return 0;
  const bool one = clumpCount == 1;
  const Body& first = clumps[0];
  Group<D> a, b, c;
  // Filled to where a turn of the loop starts: a is the oldest vector, b the middle one.
  loadPoints(d, points, a);
  distances(d, first, a);
  coefficients(d, first, a);
  loadPoints(d, points + lanes, b);
  distances(d, first, b);
  if (!one) {
    move<false>(d, first, a);
    distances(d, clumps[1], a);
    coefficients(d, first, b);
  }
  // A turn takes three vectors in and three out, so that no vector's variables are copied.
  int at = 0;
  for (; at + 5 * lanes <= count; at += 3 * lanes) {
    Body* oldestAt = points + at;
    // The points four turns ahead, for scenes beyond the last-level cache (see prefetchPoints).
    const int ahead = count - at - 12 * lanes;
    if (ahead > 0) prefetchPoints(oldestAt + 12 * lanes, ahead < 3 * lanes ? ahead : 3 * lanes);
    if (one) {
      oneClumpSlot(d, a, b, c, oldestAt, oldestAt + 2 * lanes);
      oneClumpSlot(d, b, c, a, oldestAt + lanes, oldestAt + 3 * lanes);
      oneClumpSlot(d, c, a, b, oldestAt + 2 * lanes, oldestAt + 4 * lanes);
    } else {
      twoClumpSlots(d, a, b, c, oldestAt, oldestAt + 2 * lanes);
      twoClumpSlots(d, b, c, a, oldestAt + lanes, oldestAt + 3 * lanes);
      twoClumpSlots(d, c, a, b, oldestAt + 2 * lanes, oldestAt + 4 * lanes);
    }
  }
  // The two vectors still in flight.
  const Body& lastClump = clumps[clumpCount - 1];
  if (one) {
    move<true>(d, lastClump, a);
    storePoints(d, a, points + at);
    coefficients(d, lastClump, b);
  } else {
    coefficients(d, lastClump, a);
    move<true>(d, lastClump, a);
    storePoints(d, a, points + at);
    move<false>(d, first, b);
    distances(d, lastClump, b);
    coefficients(d, lastClump, b);
  }
  move<true>(d, lastClump, b);
  storePoints(d, b, points + at + lanes);
  return at + 2 * lanes;
}
#endif

// With fewer clumps the targets below AVX-512 run one span at a time and prefetch nothing: a
// span is then mostly loads, transposes and stores, with no chain to hide and loads frequent
// enough for the processor's own prefetcher. The AVX-512 targets run their pipeline there.
constexpr int manyClumps = 3;

// Runs of spans (sideBySide of them side by side) over the count points from first on, each
// prefetching the points of the next if asked; returns the first point after them.
template <int sideBySide, class D>
HWY_INLINE int stepRuns(D d, Body* points, int first, int count, bool prefetch) {
  const int run = sideBySide * groups * static_cast<int>(hn::Lanes(d));
  for (; first + run <= count; first += run) {
    const int ahead = count - first - run;
    if (prefetch) prefetchPoints(points + first + run, ahead < run ? ahead : run);
    stepSpans<sideBySide>(d, points + first);
  }
  return first;
}

// The whole spans of the count points, in the shape this target runs at this many clumps; returns
// the first point after them, fewer than a span from the end. From manyClumps on the AVX-512
// targets run two spans side by side, twice the work ready for the divider in every phase, which
// their 32 registers hold with few spills; below that, the pipeline above.
template <class D>
HWY_NOINLINE int stepWholeSpans(D d, Body* points, int count, bool many) {
  int first = 0;
#if HWY_TARGET <= HWY_AVX3
  first = many ? stepRuns<2>(d, points, first, count, true) : stepPipeline(d, points, count);
#endif
  // What two spans leave takes one.
  return stepRuns<1>(d, points, first, count, many);
}

// The points each swarm leaves short of a whole span, gathered from swarm after swarm and stepped
// together: eight swarms of 500 points leave 20 each, which would otherwise take eight spans of
// mostly idle lanes. Each keeps the place it came from, where it goes back once stepped.
struct Leftovers {
  // Less than two spans waiting, and less than a span from the next swarm; at the end less than
  // two spans, and a span of room past the last whole one.
  static constexpr int capacity = 3 * groups * maxLanes;
  Body bodies[capacity];
  Body* origins[capacity];
  int count = 0;
};

// Steps the leftovers' whole spans once there are two spans of them or more (or at the end, all of
// them, the last through a span padded with zeros whose lanes past them are never stored) and
// puts them back.
template <class D>
HWY_NOINLINE void stepLeftovers(D d, Leftovers& left, bool many, bool last) {
  const int span = groups * static_cast<int>(hn::Lanes(d));
  if (!last && left.count < 2 * span) return;
  int done = stepWholeSpans(d, left.bodies, left.count, many);
  if (last && done < left.count) {
    for (int i = left.count; i < done + span; ++i) left.bodies[i] = Body{};
    stepSpans<1>(d, left.bodies + done);
    done = left.count;
  }
  for (int i = 0; i < done; ++i) *left.origins[i] = left.bodies[i];
  for (int i = done; i < left.count; ++i) {
    left.bodies[i - done] = left.bodies[i];
    left.origins[i - done] = left.origins[i];
  }
  left.count -= done;
}

// Each pair update of a point depends on the one before it, through the position, so a point on
// its own is one long chain of square roots and divisions waiting for each other. Points never
// pull each other, so the chains of different points are independent: a few vectors of points
// stay in registers through every clump, each point still taking its clumps in index order, and
// the processor works on the square roots and divisions of all of them at once. No point is
// loaded or stored between the clumps.
void stepPointsVector() {
  const hn::ScalableTag<float> d;
  const bool many = clumpCount >= manyClumps;
  Leftovers left;
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    for (int i = stepWholeSpans(d, points, pointsPerClump, many); i < pointsPerClump; ++i) {
      left.bodies[left.count] = points[i];
      left.origins[left.count] = &points[i];
      ++left.count;
    }
    stepLeftovers(d, left, many, false);
  }
  stepLeftovers(d, left, many, true);
}

const char* stepPointsTarget() {
  return hwy::TargetName(HWY_TARGET);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(stepPointsVector);
HWY_EXPORT(stepPointsTarget);
}  // namespace vortelle

// Each calls the form of its own name compiled for the widest instruction set the machine has.
void stepPointsVector() {
  HWY_DYNAMIC_DISPATCH(vortelle::stepPointsVector)();
}

const char* stepPointsTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::stepPointsTarget)();
}
#endif
