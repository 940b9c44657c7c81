// The kernel of stepPoints: pairUpdate applied to many points at once, compiled once per
// instruction set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/gravity_vector.cpp"
#include "scene/gravity_vector.h"

#include <cstdint>
#include <cstring>

#include "hwy/cache_control.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/max_lanes-inl.h"
#include "scene/pull.h"
#include "scene/round_to_float-inl.h"
#include "scene/scene.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors of points carried through the clumps side by side in a span (see stepSpan for why
// three).
constexpr int groups = 3;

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
// as one row, two stores fewer per point than two rows of four. The store port, not the divider,
// limits a scene with one clump.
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
  transpose(d, a0, a1, a2, a3);
  transpose(d, b0, b1, b2, b3);
  storeRows(d, a0, b0, points);
  storeRows(d, a1, b1, points + 1);
  storeRows(d, a2, b2, points + 2);
  storeRows(d, a3, b3, points + 3);
}

#if HWY_TARGET <= HWY_AVX3
// With sixteen lanes each point's fields 0 to 7 move as one row of eight, two points a vector:
// half the loads and stores of rows of four, and a third of the shuffles across blocks, which
// the AVX-512 cores run at half the rate of those within a block. After the transposes within
// blocks, points 0 to 3 and 4 to 7 (and 8 to 15 likewise) hold field i in blocks 0 and 2 and
// field i + 4 in blocks 1 and 3 of a vector; one shuffle of blocks a field puts them in order.
// The high point's row is broadcast under a mask, a load and a blend in place of a shuffle.
template <class D>
HWY_INLINE hn::Vec<D> loadRowPair(D d, Body* low, Body* high) {
  (void)d;
  const __m512 lowRow = _mm512_castps256_ps512(_mm256_loadu_ps(fields(*low)));
  return hn::Vec<D>{_mm512_mask_broadcast_f32x8(lowRow, 0xFF00, _mm256_loadu_ps(fields(*high)))};
}

// Blocks 0 and 2 (or 1 and 3) of a, then the same of b.
template <class V>
HWY_INLINE V evenBlocks(V a, V b) {
  return V{_mm512_shuffle_f32x4(a.raw, b.raw, _MM_SHUFFLE(2, 0, 2, 0))};
}
template <class V>
HWY_INLINE V oddBlocks(V a, V b) {
  return V{_mm512_shuffle_f32x4(a.raw, b.raw, _MM_SHUFFLE(3, 1, 3, 1))};
}

template <class D, class V = hn::Vec<D>>
HWY_INLINE void loadPairs(D d, Body* points, V& px, V& py, V& pz, V& vx, V& vy, V& vz) {
  V a0 = loadRowPair(d, points, points + 4);
  V a1 = loadRowPair(d, points + 1, points + 5);
  V a2 = loadRowPair(d, points + 2, points + 6);
  V a3 = loadRowPair(d, points + 3, points + 7);
  V b0 = loadRowPair(d, points + 8, points + 12);
  V b1 = loadRowPair(d, points + 9, points + 13);
  V b2 = loadRowPair(d, points + 10, points + 14);
  V b3 = loadRowPair(d, points + 11, points + 15);
  transpose(d, a0, a1, a2, a3);
  transpose(d, b0, b1, b2, b3);
  px = evenBlocks(a0, b0);
  py = evenBlocks(a1, b1);
  pz = evenBlocks(a2, b2);
  vx = evenBlocks(a3, b3);
  vy = oddBlocks(a0, b0);
  vz = oddBlocks(a1, b1);
}

// Field i of points 0 to 3 and 4 to 7 (or 8 to 11 and 12 to 15), each followed by field i + 4 of
// the same points: the converse of the block shuffles above, two sources a block each.
template <class V>
HWY_INLINE V lowPoints(V a, V b) {
  return V{_mm512_permutex2var_ps(
      a.raw, _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23), b.raw)};
}
template <class V>
HWY_INLINE V highPoints(V a, V b) {
  return V{_mm512_permutex2var_ps(
      a.raw, _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31),
      b.raw)};
}

template <class D>
HWY_INLINE void storeRowPair(D d, hn::Vec<D> row, Body* low, Body* high) {
  (void)d;
  const hn::Half<D> dh;
  hn::StoreU(hn::LowerHalf(dh, row), dh, fields(*low));
  hn::StoreU(hn::UpperHalf(dh, row), dh, fields(*high));
}

template <class D, class V = hn::Vec<D>>
HWY_INLINE void storePairs(D d, V f0, V f1, V f2, V f3, V f4, V f5, V f6, V f7, Body* points) {
  V a0 = lowPoints(f0, f4);
  V a1 = lowPoints(f1, f5);
  V a2 = lowPoints(f2, f6);
  V a3 = lowPoints(f3, f7);
  V b0 = highPoints(f0, f4);
  V b1 = highPoints(f1, f5);
  V b2 = highPoints(f2, f6);
  V b3 = highPoints(f3, f7);
  transpose(d, a0, a1, a2, a3);
  transpose(d, b0, b1, b2, b3);
  storeRowPair(d, a0, points, points + 4);
  storeRowPair(d, a1, points + 1, points + 5);
  storeRowPair(d, a2, points + 2, points + 6);
  storeRowPair(d, a3, points + 3, points + 7);
  storeRowPair(d, b0, points + 8, points + 12);
  storeRowPair(d, b1, points + 9, points + 13);
  storeRowPair(d, b2, points + 10, points + 14);
  storeRowPair(d, b3, points + 11, points + 15);
}
#endif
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
#if HWY_TARGET <= HWY_AVX3
  if constexpr (hn::MaxLanes(D()) == 16) {
    loadPairs(d, points, px, py, pz, vx, vy, vz);
    return;
  }
#endif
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
#if HWY_TARGET <= HWY_AVX3
  if constexpr (hn::MaxLanes(D()) == 16) {
    storePairs(d, px, py, pz, vx, vy, vz, fx, fy, points);
    // The pull's z read back word by word through memory: the integer loads and stores take what
    // would otherwise be sixteen shuffles and sixteen stores from vector registers, and the
    // shuffles are what the rows above are short of.
    const hn::RebindToUnsigned<D> du;
    HWY_ALIGN uint32_t words[16];
    hn::Store(hn::BitCast(du, fz), du, words);
    // The empty statement makes the words memory to the compiler, which would otherwise take
    // them out of the register again with shuffles; reading them as volatile instead took 1.4 to
    // 1.6 times as long at nine clumps.
    asm volatile("" : : "r"(words) : "memory");
    for (size_t i = 0; i < 16; ++i) std::memcpy(&points[i].pull[2], &words[i], sizeof words[i]);
    return;
  }
#endif
  storeFields(d, px, py, pz, vx, vy, vz, fx, fy, points);
  HWY_ALIGN float pullZ[maxLanes];
  hn::Store(fz, d, pullZ);
  for (size_t i = 0; i < hn::Lanes(d); ++i) points[i].pull[2] = pullZ[i];
#endif
}

// The three groups of a span run a third of a clump apart: while one group takes its square
// roots, the next waits for its divisions and the third moves its points. One pair update is a
// long chain through the square root and the division, which share one divider on the cores this
// is shaped for; three independent chains give it enough work, while a fourth or fifth only
// spills registers and crowds the scheduler. What lifts the rate is the order of the work: each
// phase is issued a third of a clump after the phase it needs, so its inputs are ready or nearly
// so when it reaches the scheduler. docs/performance.md gives the cycle counts behind this.
// The kernel is written for exactly one group in each phase, variables and all:
constexpr int phases = 3;
static_assert(groups == phases, "stepSpan carries one group in each phase of a pair update");

// The doubles of a vector of floats take twice its room: each half of its lanes is one vector of
// doubles, the low and the high one. The one-lane fallback has a single lane, which is its own low
// half.
#if HWY_TARGET == HWY_SCALAR
template <class D>
using HalfLanes = D;
#else
template <class D>
using HalfLanes = hn::Half<D>;
#endif
template <class D>
using Doubles = hn::Vec<hn::Rebind<double, HalfLanes<D>>>;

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

// The first phase, steps 1 to 3: the differences in float and the distances of a vector of points
// from one clump, the low and the high half of its lanes.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void distances(D d, const Body& clump, V px, V py, V pz, Doubles<D>& low,
                          Doubles<D>& high) {
  const V dx = hn::Sub(px, hn::Set(d, clump.position[0]));
  const V dy = hn::Sub(py, hn::Set(d, clump.position[1]));
  const V dz = hn::Sub(pz, hn::Set(d, clump.position[2]));
#if HWY_TARGET == HWY_SCALAR
  low = distance(d, dx, dy, dz);
  high = low;
#else
  const hn::Half<D> dh;
  low = distance(dh, hn::LowerHalf(dh, dx), hn::LowerHalf(dh, dy), hn::LowerHalf(dh, dz));
  high = distance(dh, hn::UpperHalf(dh, dx), hn::UpperHalf(dh, dy), hn::UpperHalf(dh, dz));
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

// The second phase, step 4, for a whole vector of points from its distances.
template <class D>
HWY_INLINE hn::Vec<D> coefficients(D d, const Body& clump, Doubles<D> low, Doubles<D> high) {
  const double numerator = pullNumerator(clump);
#if HWY_TARGET == HWY_SCALAR
  (void)high;
  return coefficient(d, low, numerator);
#else
  const hn::Half<D> dh;
  return hn::Combine(d, coefficient(dh, high, numerator), coefficient(dh, low, numerator));
#endif
}

// The third phase: 5. the pull, 6. the velocity and 7. the position, on full vectors of floats.
// The differences are taken again from the positions the first phase read, which is cheaper
// than holding them in registers through the other two. Only the pull of the last clump
// survives a tick, so only its pull is kept, in fx, fy and fz.
template <bool keepPull, class D, class V = hn::Vec<D>>
HWY_INLINE void move(D d, const Body& clump, V k, V& px, V& py, V& pz, V& vx, V& vy, V& vz, V& fx,
                     V& fy, V& fz) {
  const V pullX = hn::Mul(k, hn::Sub(px, hn::Set(d, clump.position[0])));
  const V pullY = hn::Mul(k, hn::Sub(py, hn::Set(d, clump.position[1])));
  const V pullZ = hn::Mul(k, hn::Sub(pz, hn::Set(d, clump.position[2])));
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

// groups vectors of consecutive points through every clump in index order, each point still
// taking its clumps one after the other. Vectors cannot be kept in arrays on every target, so
// each group has variables of its own: position p, velocity v, pull f, the distances of its
// current clump r and its coefficients k.
//
// Which shape each target runs, chosen by measurement:
// - One span at a time on every target but AVX-512's: AVX2, whose shape was measured on Zen 2 and
//   Zen 3 (and ran unchanged on Zen 5), the narrower x86 sets, NEON, SVE and the one-lane
//   fallback. Two spans would spill far more in the 16 registers of the x86 sets below AVX-512,
//   and were never measured on the others.
// - Two spans side by side (stepTwoSpans) on the AVX-512 targets (AVX3, AVX3_DL, AVX3_ZEN4,
//   AVX3_SPR), from 3 clumps on (manyClumps). Zen 5's divider takes eight doubles at the rate it
//   takes four; a trial measured about 111 cycles per clump of a span where the divider needs
//   71, so the chain of a pair update, not the divider, set the pace. Two spans in step give it
//   twice the work for every chain: on an AMD EPYC of family 26 model 2 (Zen 5) they ran at 0.7
//   to 0.9 of one span's time at 9 clumps of 1,000 to 1,000,000 points and at 8 of 500, in spite
//   of the registers they spill; at one and two clumps two spans were 1.15 to 1.18 times
//   slower than one. Without the phase skew, three to six groups were 7 to 25 per cent slower.
// - With one or two clumps, on the AVX-512 targets, no span at all (stepPipeline): the points go
//   through one long pipeline with a vector in each phase. One span at a time ran there at 3.1
//   to 3.6 (one clump) and 2.4 (two) times the limit, waiting for its own short chain; on the
//   same Zen 5 the pipeline ran one clump at 0.75 to 0.83 of that time and two at 0.86 to 0.89,
//   and, with the points asked for four turns ahead, one clump at 0.85 of its time beyond the
//   last-level cache. The targets below AVX-512 keep the span, whose shape was measured on
//   Zen 2 and Zen 3, and their 16 registers would not hold three vectors in flight.
// - Points in and out, in every shape: on the AVX-512 targets rows of eight fields, two points a
//   vector (loadPairs, storePairs), and the pull's z through memory word by word, since shuffles
//   across blocks limit one and two clumps there (with both, one clump ran at 0.76 to 0.83 of
//   its time and two at 0.91 to 0.96 on the Zen 5); on the others rows of four, their code
//   unchanged.
template <class D>
HWY_INLINE void stepSpan(D d, Body* points) {
  using V = hn::Vec<D>;
  using W = Doubles<D>;
  const size_t lanes = hn::Lanes(d);
  Body* points1 = points + lanes;
  Body* points2 = points + 2 * lanes;
  V px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0, k0;
  V px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1, k1;
  V px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2, k2;
  W low0, high0, low1, high1, low2, high2;
  loadPoints(d, points, px0, py0, pz0, vx0, vy0, vz0);
  loadPoints(d, points1, px1, py1, pz1, vx1, vy1, vz1);
  loadPoints(d, points2, px2, py2, pz2, vx2, vy2, vz2);
  const int last = clumpCount - 1;
  // The schedule, for clump c (now) and c + 1 (next): in each slot every group is in another
  // phase, and a group's phases follow one another a slot apart.
  //            group 0              group 1              group 2
  //   slot 1   move c               coefficients c       distances c
  //   slot 2   distances c + 1      move c               coefficients c
  //   slot 3   coefficients c + 1   distances c + 1      move c
  // Group 0 therefore starts two phases ahead of group 2 and group 1 one phase: before the loop
  // group 0 takes the distances and coefficients of clump 0, group 1 its distances.
  distances(d, clumps[0], px0, py0, pz0, low0, high0);
  k0 = coefficients(d, clumps[0], low0, high0);
  distances(d, clumps[0], px1, py1, pz1, low1, high1);
  for (int c = 0; c < last; ++c) {
    const Body& now = clumps[c];
    const Body& next = clumps[c + 1];
    move<false>(d, now, k0, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0);
    k1 = coefficients(d, now, low1, high1);
    distances(d, now, px2, py2, pz2, low2, high2);

    distances(d, next, px0, py0, pz0, low0, high0);
    move<false>(d, now, k1, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1);
    k2 = coefficients(d, now, low2, high2);

    k0 = coefficients(d, next, low0, high0);
    distances(d, next, px1, py1, pz1, low1, high1);
    move<false>(d, now, k2, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2);
  }
  // The last clump, whose pulls are kept; the groups finish one phase apart.
  const Body& lastClump = clumps[last];
  move<true>(d, lastClump, k0, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0);
  k1 = coefficients(d, lastClump, low1, high1);
  distances(d, lastClump, px2, py2, pz2, low2, high2);
  move<true>(d, lastClump, k1, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1);
  k2 = coefficients(d, lastClump, low2, high2);
  move<true>(d, lastClump, k2, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2);
  storePoints(d, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0, points);
  storePoints(d, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1, points1);
  storePoints(d, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2, points2);
}

// Two spans side by side, each as in stepSpan, group g of the second in the phase of group g of
// the first: twice the square roots and divisions ready in every phase. In each slot of the
// schedule the first span's three phases come before the second's, which measured 2 to 10 per
// cent faster than each phase of both at once. Only the AVX-512 targets,
// with 32 registers, take it (see stepSpan).
template <class D>
HWY_INLINE void stepTwoSpans(D d, Body* points) {
  using V = hn::Vec<D>;
  using W = Doubles<D>;
  const size_t lanes = hn::Lanes(d);
  V px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0, k0;
  V px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1, k1;
  V px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2, k2;
  V px3, py3, pz3, vx3, vy3, vz3, fx3, fy3, fz3, k3;
  V px4, py4, pz4, vx4, vy4, vz4, fx4, fy4, fz4, k4;
  V px5, py5, pz5, vx5, vy5, vz5, fx5, fy5, fz5, k5;
  W low0, high0, low1, high1, low2, high2, low3, high3, low4, high4, low5, high5;
  loadPoints(d, points, px0, py0, pz0, vx0, vy0, vz0);
  loadPoints(d, points + lanes, px1, py1, pz1, vx1, vy1, vz1);
  loadPoints(d, points + 2 * lanes, px2, py2, pz2, vx2, vy2, vz2);
  loadPoints(d, points + 3 * lanes, px3, py3, pz3, vx3, vy3, vz3);
  loadPoints(d, points + 4 * lanes, px4, py4, pz4, vx4, vy4, vz4);
  loadPoints(d, points + 5 * lanes, px5, py5, pz5, vx5, vy5, vz5);
  const int last = clumpCount - 1;
  distances(d, clumps[0], px0, py0, pz0, low0, high0);
  distances(d, clumps[0], px3, py3, pz3, low3, high3);
  k0 = coefficients(d, clumps[0], low0, high0);
  k3 = coefficients(d, clumps[0], low3, high3);
  distances(d, clumps[0], px1, py1, pz1, low1, high1);
  distances(d, clumps[0], px4, py4, pz4, low4, high4);
  for (int c = 0; c < last; ++c) {
    const Body& now = clumps[c];
    const Body& next = clumps[c + 1];
    move<false>(d, now, k0, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0);
    k1 = coefficients(d, now, low1, high1);
    distances(d, now, px2, py2, pz2, low2, high2);
    move<false>(d, now, k3, px3, py3, pz3, vx3, vy3, vz3, fx3, fy3, fz3);
    k4 = coefficients(d, now, low4, high4);
    distances(d, now, px5, py5, pz5, low5, high5);

    distances(d, next, px0, py0, pz0, low0, high0);
    move<false>(d, now, k1, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1);
    k2 = coefficients(d, now, low2, high2);
    distances(d, next, px3, py3, pz3, low3, high3);
    move<false>(d, now, k4, px4, py4, pz4, vx4, vy4, vz4, fx4, fy4, fz4);
    k5 = coefficients(d, now, low5, high5);

    k0 = coefficients(d, next, low0, high0);
    distances(d, next, px1, py1, pz1, low1, high1);
    move<false>(d, now, k2, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2);
    k3 = coefficients(d, next, low3, high3);
    distances(d, next, px4, py4, pz4, low4, high4);
    move<false>(d, now, k5, px5, py5, pz5, vx5, vy5, vz5, fx5, fy5, fz5);
  }
  const Body& lastClump = clumps[last];
  move<true>(d, lastClump, k0, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0);
  move<true>(d, lastClump, k3, px3, py3, pz3, vx3, vy3, vz3, fx3, fy3, fz3);
  k1 = coefficients(d, lastClump, low1, high1);
  k4 = coefficients(d, lastClump, low4, high4);
  distances(d, lastClump, px2, py2, pz2, low2, high2);
  distances(d, lastClump, px5, py5, pz5, low5, high5);
  move<true>(d, lastClump, k1, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1);
  move<true>(d, lastClump, k4, px4, py4, pz4, vx4, vy4, vz4, fx4, fy4, fz4);
  k2 = coefficients(d, lastClump, low2, high2);
  k5 = coefficients(d, lastClump, low5, high5);
  move<true>(d, lastClump, k2, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2);
  move<true>(d, lastClump, k5, px5, py5, pz5, vx5, vy5, vz5, fx5, fy5, fz5);
  storePoints(d, px0, py0, pz0, vx0, vy0, vz0, fx0, fy0, fz0, points);
  storePoints(d, px1, py1, pz1, vx1, vy1, vz1, fx1, fy1, fz1, points + lanes);
  storePoints(d, px2, py2, pz2, vx2, vy2, vz2, fx2, fy2, fz2, points + 2 * lanes);
  storePoints(d, px3, py3, pz3, vx3, vy3, vz3, fx3, fy3, fz3, points + 3 * lanes);
  storePoints(d, px4, py4, pz4, vx4, vy4, vz4, fx4, fy4, fz4, points + 4 * lanes);
  storePoints(d, px5, py5, pz5, vx5, vy5, vz5, fx5, fy5, fz5, points + 5 * lanes);
}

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
// the processor's window: the next span's loads wait for it. On the AVX-512 targets the points
// go instead through one long pipeline, three vectors in flight and a new one entering as the
// oldest leaves, each slot of it holding one vector in each phase, so that all three phases are
// always in the window. With one clump a vector takes three slots, one a phase; with two it takes
// six, and a vector enters every second slot. These keep one vector's variables together; the
// 32 registers of these targets hold three of them.
template <class D>
struct InFlight {
  hn::Vec<D> px, py, pz, vx, vy, vz, fx, fy, fz, k;
  Doubles<D> low, high;
};

template <class D>
HWY_INLINE void load(D d, Body* points, InFlight<D>& v) {
  loadPoints(d, points, v.px, v.py, v.pz, v.vx, v.vy, v.vz);
}

template <class D>
HWY_INLINE void takeDistances(D d, const Body& clump, InFlight<D>& v) {
  distances(d, clump, v.px, v.py, v.pz, v.low, v.high);
}

template <class D>
HWY_INLINE void enter(D d, const Body& clump, Body* points, InFlight<D>& v) {
  load(d, points, v);
  takeDistances(d, clump, v);
}

template <class D>
HWY_INLINE void takeCoefficients(D d, const Body& clump, InFlight<D>& v) {
  v.k = coefficients(d, clump, v.low, v.high);
}

template <bool keepPull, class D>
HWY_INLINE void takeMove(D d, const Body& clump, InFlight<D>& v) {
  move<keepPull>(d, clump, v.k, v.px, v.py, v.pz, v.vx, v.vy, v.vz, v.fx, v.fy, v.fz);
}

template <class D>
HWY_INLINE void leave(D d, const Body& clump, Body* points, InFlight<D>& v) {
  takeMove<true>(d, clump, v);
  storePoints(d, v.px, v.py, v.pz, v.vx, v.vy, v.vz, v.fx, v.fy, v.fz, points);
}

// One slot with one clump: the oldest vector moves and leaves for oldestAt, the middle one takes
// its coefficients, and a new one enters from newAt.
template <class D>
HWY_INLINE void oneClumpSlot(D d, InFlight<D>& oldest, InFlight<D>& middle, InFlight<D>& newest,
                             Body* oldestAt, Body* newAt) {
  const Body& clump = clumps[0];
  load(d, newAt, newest);
  leave(d, clump, oldestAt, oldest);
  takeCoefficients(d, clump, middle);
  takeDistances(d, clump, newest);
}

// Two slots with two clumps, as one: the oldest vector, at its coefficients of clump 1, moves and
// leaves; the middle one, at its move by clump 0, moves and takes its distances from clump 1; a
// new one enters and takes its coefficients of clump 0.
template <class D>
HWY_INLINE void twoClumpSlots(D d, InFlight<D>& oldest, InFlight<D>& middle, InFlight<D>& newest,
                              Body* oldestAt, Body* newAt) {
  const Body& first = clumps[0];
  const Body& second = clumps[1];
  enter(d, first, newAt, newest);
  takeMove<false>(d, first, middle);
  takeCoefficients(d, second, oldest);
  takeCoefficients(d, first, newest);
  takeDistances(d, second, middle);
  leave(d, second, oldestAt, oldest);
}

// Steps the points of one clump's swarm through the pipeline of one or two clumps, from the
// first point while two vectors remain at least; returns the first point after them.
// Compiled apart from the spans: inlined beside them, it cost the spans of nine clumps 5 to 10
// per cent, from where their code then fell.
template <class D>
HWY_NOINLINE int stepPipeline(D d, Body* points, int count) {
  const int lanes = static_cast<int>(hn::Lanes(d));
  if (count < 2 * lanes) return 0;
  const bool one = clumpCount == 1;
  const Body& first = clumps[0];
  InFlight<D> a, b, c;
  // Filled to where a turn of the loop starts: a is the oldest vector, b the middle one.
  enter(d, first, points, a);
  takeCoefficients(d, first, a);
  if (one) {
    enter(d, first, points + lanes, b);
  } else {
    takeMove<false>(d, first, a);
    takeDistances(d, clumps[1], a);
    enter(d, first, points + lanes, b);
    takeCoefficients(d, first, b);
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
    leave(d, lastClump, points + at, a);
    takeCoefficients(d, lastClump, b);
  } else {
    takeCoefficients(d, lastClump, a);
    leave(d, lastClump, points + at, a);
    takeMove<false>(d, first, b);
    takeDistances(d, lastClump, b);
    takeCoefficients(d, lastClump, b);
  }
  leave(d, lastClump, points + at + lanes, b);
  return at + 2 * lanes;
}
#endif

// With fewer clumps the targets below AVX-512 run one span at a time and prefetch nothing: a
// span is then mostly loads, transposes and stores, with no chain to hide and loads frequent
// enough for the processor's own prefetcher. The AVX-512 targets run their pipeline there.
constexpr int manyClumps = 3;

// Runs of spans (two side by side if sideBySide is 2) over the count points from first on, each
// prefetching the points of the next if asked; returns the first point after them.
template <int sideBySide, class D>
HWY_INLINE int stepSpans(D d, Body* points, int first, int count, bool prefetch) {
  const int run = sideBySide * groups * static_cast<int>(hn::Lanes(d));
  for (; first + run <= count; first += run) {
    const int ahead = count - first - run;
    if (prefetch) prefetchPoints(points + first + run, ahead < run ? ahead : run);
    if constexpr (sideBySide == 2) {
      stepTwoSpans(d, points + first);
    } else {
      stepSpan(d, points + first);
    }
  }
  return first;
}

// The whole spans of the count points, in the shape this target runs at this many clumps; returns
// the first point after them, fewer than a span from the end.
template <class D>
HWY_NOINLINE int stepWholeSpans(D d, Body* points, int count, bool many) {
  int first = 0;
#if HWY_TARGET <= HWY_AVX3
  first = many ? stepSpans<2>(d, points, first, count, true) : stepPipeline(d, points, count);
#endif
  // What two spans leave takes one.
  return stepSpans<1>(d, points, first, count, many);
}

// The points each swarm leaves short of a whole span, gathered from swarm after swarm and stepped
// together: eight swarms of 500 points leave 20 each, which would otherwise take eight spans of
// mostly idle lanes. Each keeps the place it came from, where it goes back once stepped. On the
// Zen 5, 8 swarms of 500 then ran at 0.87 to 0.95 of their time with AVX-512, and 9 of 100 at
// 0.59 to 0.65 (0.82 to 0.85 with AVX2).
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
    stepSpan(d, left.bodies + done);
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
