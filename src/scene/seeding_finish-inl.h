// Inside the scene library only: the draws that seeding's searches share, and the finish of the
// points whose accepted attempt a search has found. Accepted points wait in a batch until a vector
// of them can go through both last stages: the accepted attempt's offsets and the point's final z
// draw (acceptAttempts), then the rest of seedPoint after acceptance (finishPoints).
#if defined(VORTELLE_SCENE_SEEDING_FINISH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_SEEDING_FINISH_INL_H_
#undef VORTELLE_SCENE_SEEDING_FINISH_INL_H_
#else
#define VORTELLE_SCENE_SEEDING_FINISH_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"
#include "scene/max_lanes-inl.h"
#include "scene/random.h"
#include "scene/round_to_float-inl.h"
#include "scene/scene.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_draws.h"
#include "scene/seeding_passes.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The x and y offsets are quarters of a magnitude; magnitudes are never negative, so the division
// is a shift.
constexpr int planeShift = 2;
static_assert(1 << planeShift == planeDivisor, "the plane offsets are a shift of the magnitude");

// Per slot j, a jump from one state to a draw firstDraw + drawsPerSlot * j further on: from the
// state before a run of attempts to a draw of its j-th attempt, say.
template <int slots>
struct DrawJumpsOf {
  HWY_ALIGN std::uint32_t multiplier[slots];
  HWY_ALIGN std::uint32_t increment[slots];
};
using DrawJumps = DrawJumpsOf<maxLanes>;

template <int slots>
static void fillJumps(DrawJumpsOf<slots>& jumps, int count, int drawsPerSlot, int firstDraw) {
  for (int j = 0; j < count; ++j) {
    const RandomJump jump = randomJump(static_cast<std::uint64_t>(drawsPerSlot) * j +
                                       static_cast<std::uint64_t>(firstDraw));
    jumps.multiplier[j] = jump.multiplier;
    jumps.increment[j] = jump.increment;
  }
}

// The jumps from the state before an attempt to each of its draws and the two after it, and the
// extents the draws are reduced by.
struct AcceptedDraws {
  RandomJump jumps[pointDraws + 1];
  DrawDivisor byWidth, byHeight;
  std::uint32_t width, height;
  // Whether every accepted sum of squares is below 2^24, a whole number that a float holds.
  bool sumsInFloat;
};

HWY_INLINE AcceptedDraws acceptedDraws(int width, int height) {
  AcceptedDraws draws;
  for (int draw = 0; draw <= pointDraws; ++draw)
    draws.jumps[draw] = randomJump(static_cast<std::uint64_t>(draw));
  draws.byWidth = drawDivisor(width);
  draws.byHeight = drawDivisor(height);
  draws.width = static_cast<std::uint32_t>(width);
  draws.height = static_cast<std::uint32_t>(height);
  draws.sumsInFloat = acceptedSquareLimit(width, height) < std::int32_t{1} << 24;
  return draws;
}

// The magnitude of a draw, from the state the draw leaves, reduced by an extent: a mask where both
// extents are powers of two, a multiplication by the divisor's reciprocal elsewhere.
template <bool powersOfTwo, class D>
HWY_INLINE hn::Vec<D> magnitudeOf(D du, hn::Vec<D> drawn, const DrawDivisor& divisor,
                                  hn::Vec<D> extent) {
  if constexpr (powersOfTwo) {
    (void)divisor;
    return hn::And(hn::ShiftRight<resultShift>(drawn), hn::Sub(extent, hn::Set(du, 1u)));
  } else {
    const auto m = hn::And(hn::ShiftRight<resultShift>(drawn),
                           hn::Set(du, static_cast<std::uint32_t>(randomMax)));
    const auto quotient =
        hn::ShiftRightSame(hn::Mul(m, hn::Set(du, divisor.multiplier)), divisor.shift);
    return hn::Sub(m, hn::Mul(quotient, extent));
  }
}

// Per point of a batch, what finishing it needs from its draws.
struct AcceptedBatch {
  HWY_ALIGN std::int32_t x[maxLanes];
  HWY_ALIGN std::int32_t y[maxLanes];
  HWY_ALIGN std::int32_t planeSquares[maxLanes];  // of x and y
  HWY_ALIGN std::int32_t squares[maxLanes];       // of x, y and z
  HWY_ALIGN std::int32_t n[maxLanes];
};

// The draws of a vector of accepted attempts, from the states before each: the signed x and y
// offsets, the sums of their squares in the plane and in all three, and the integer n of the final
// z offset. Every draw is one jump from the state before the attempt.
template <bool powersOfTwo, class D>
HWY_INLINE void acceptAttempts(D du, const AcceptedDraws& draws, hn::Vec<D> start,
                               AcceptedBatch& batch) {
  const hn::RebindToSigned<D> di;
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  const auto drawn = [&](int draw) {
    return hn::Add(hn::Mul(hn::Set(du, draws.jumps[draw].multiplier), start),
                   hn::Set(du, draws.jumps[draw].increment));
  };
  const auto withSign = [&](PointPair pair, hn::Vec<D> magnitude) {
    const auto odd =
        hn::RebindMask(di, hn::TestBit(drawn(magnitudeDraw(pair) - 1), hn::Set(du, signBit)));
    const auto value = hn::BitCast(di, magnitude);
    return hn::IfThenElse(odd, hn::Neg(value), value);
  };
  const auto xm = hn::ShiftRight<planeShift>(
      magnitudeOf<powersOfTwo>(du, drawn(magnitudeDraw(xPair)), draws.byWidth, widthV));
  const auto ym = hn::ShiftRight<planeShift>(
      magnitudeOf<powersOfTwo>(du, drawn(magnitudeDraw(yPair)), draws.byHeight, heightV));
  const auto zm = magnitudeOf<powersOfTwo>(du, drawn(magnitudeDraw(zPair)), draws.byWidth, widthV);
  const auto nm =
      hn::Mul(magnitudeOf<powersOfTwo>(du, drawn(magnitudeDraw(nPair)), draws.byWidth, widthV),
              hn::Set(du, static_cast<std::uint32_t>(zSpread)));
  hn::Store(withSign(xPair, xm), di, batch.x);
  hn::Store(withSign(yPair, ym), di, batch.y);
  const auto planeSquares = hn::Add(hn::Mul(xm, xm), hn::Mul(ym, ym));
  hn::Store(hn::BitCast(di, planeSquares), di, batch.planeSquares);
  hn::Store(hn::BitCast(di, hn::Add(planeSquares, hn::Mul(zm, zm))), di, batch.squares);
  hn::Store(withSign(nPair, nm), di, batch.n);
}

// The square root of a whole-number sum, rounded to float as seedPoint rounds it from double.
// Below 2^24 a float holds the sum exactly, and a double's 53 bits are more than the 2 * 24 + 2
// that make rounding the double root to float the same as the float root: then the float root,
// twice the lanes at a time, gives the same bits.
template <bool inFloat, class DF, class D64>
HWY_INLINE hn::Vec<D64> distance(DF df, D64 d64, hn::Vec<hn::Rebind<std::int32_t, D64>> sum) {
  if constexpr (inFloat) return hn::PromoteTo(d64, hn::Sqrt(hn::ConvertTo(df, sum)));
  return hn::PromoteTo(d64, roundToFloat(df, d64, hn::Sqrt(hn::PromoteTo(d64, sum))));
}

// The rest of seedPoint after acceptance, its steps 4 and 6 to 9, for points [0, count) of the
// batch: the same float and double operations in the same order, but for those on whole numbers.
// The clump pass leaves the clump's coordinates whole numbers below 2^14 and the offsets are whole
// numbers below 2^13, so a point's x and y, the differences and the plane's sum of squares that
// seedPoint rounds from doubles are the integer sums and the offsets themselves, exactly.
template <bool sumsInFloat, class D64>
HWY_INLINE void finishPoints(D64 d64, const AcceptedBatch& batch, int count, const Body& clump,
                             Body* points) {
  const hn::Rebind<float, D64> df;
  const hn::Rebind<std::int32_t, D64> di;
  const int lanes = static_cast<int>(hn::Lanes(d64));
  HWY_ALIGN float px[maxLanes], py[maxLanes], pz[maxLanes];
  HWY_ALIGN float vx[maxLanes], vy[maxLanes];
  const auto cx = hn::Set(di, static_cast<std::int32_t>(clump.position[0]));
  const auto cy = hn::Set(di, static_cast<std::int32_t>(clump.position[1]));
  const auto cz = hn::Set(d64, static_cast<double>(clump.position[2]));
  const auto cvx = hn::Set(d64, static_cast<double>(clump.velocity[0]));
  const auto cvy = hn::Set(d64, static_cast<double>(clump.velocity[1]));
  const auto orbit = hn::Set(d64, orbitSpeed);
  const auto zero = hn::Zero(d64);
  for (int i = 0; i < count; i += lanes) {
    const auto offsetX = hn::Load(di, batch.x + i);
    const auto offsetY = hn::Load(di, batch.y + i);
    const auto x = hn::ConvertTo(df, hn::Add(offsetX, cx));
    const auto y = hn::ConvertTo(df, hn::Add(offsetY, cy));
    // 4. The distance. The squares of whole numbers are exact, so their integer sum is the
    // double sum.
    const auto d = distance<sumsInFloat>(df, d64, hn::Load(di, batch.squares + i));
    // 6. The final z; a point drawn exactly on its clump stays in the clump's plane.
    const auto dd = hn::Mul(d, d);
    const auto n = hn::PromoteTo(d64, hn::Load(di, batch.n + i));
    const auto zOffset = hn::IfThenElseZero(hn::Ne(dd, zero), hn::Div(n, dd));
    const auto z = roundToFloat(df, d64, hn::Add(zOffset, cz));
    // 7. The planar offset and its length.
    const auto dx = hn::PromoteTo(d64, offsetX);
    const auto dy = hn::PromoteTo(d64, offsetY);
    const auto rho = distance<sumsInFloat>(df, d64, hn::Load(di, batch.planeSquares + i));
    // 8. On the clump's axis there is no direction to orbit in; such a point starts at rest.
    const auto onAxis = hn::Eq(rho, zero);
    const auto velocityX =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Neg(hn::Add(hn::Mul(dy, orbit), cvx)), rho));
    const auto velocityY =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Add(hn::Mul(dx, orbit), cvy), rho));
    hn::Store(x, df, px + i);
    hn::Store(y, df, py + i);
    hn::Store(z, df, pz + i);
    hn::Store(roundToFloat(df, d64, velocityX), df, vx + i);
    hn::Store(roundToFloat(df, d64, velocityY), df, vy + i);
  }
  for (int i = 0; i < count; ++i) {
    Body& point = points[i];
    point.position[0] = px[i];
    point.position[1] = py[i];
    point.position[2] = pz[i];
    point.velocity[0] = vx[i];
    point.velocity[1] = vy[i];
    point.velocity[2] = 0.0f;
    // 9.
    for (int axis = 0; axis < 3; ++axis) point.pull[axis] = 0.0f;
    point.mass = pointMass;
  }
}

// Accepted points, from the states before their accepted attempts, waiting for their finish. How
// many wait is a local of its own, which a register can hold.
struct WaitingPoints {
  HWY_ALIGN std::uint32_t starts[maxLanes];
  AcceptedBatch batch;
};

// Adds point j of clump c, from the state before its accepted attempt, to the count waiting, and
// draws and finishes them once a vector of them waits or the clump has no more of its points:
// a few points at a time, so that their finish overlaps the search for the next ones.
template <bool powersOfTwo>
HWY_INLINE void waitForFinish(WaitingPoints& waiting, int& count, const AcceptedDraws& draws,
                              std::uint32_t start, int c, int j, int points) {
  const hn::ScalableTag<std::uint32_t> du;
  if (count + 1 == static_cast<int>(hn::Lanes(du)) || j + 1 == points) {
    // The last start joins the others in a register: a vector load over the store just made,
    // which cannot take its value from that store, would wait for it to reach the cache.
    const hn::RebindToSigned<decltype(du)> di;
    const auto last = hn::RebindMask(du, hn::Eq(hn::Iota(di, 0), hn::Set(di, count)));
    acceptAttempts<powersOfTwo>(
        du, draws, hn::IfThenElse(last, hn::Set(du, start), hn::Load(du, waiting.starts)),
        waiting.batch);
    ++count;
    Body* const first = clumpPoints[c] + j + 1 - count;
    if (draws.sumsInFloat) {
      finishPoints<true>(hn::ScalableTag<double>(), waiting.batch, count, clumps[c], first);
    } else {
      finishPoints<false>(hn::ScalableTag<double>(), waiting.batch, count, clumps[c], first);
    }
    count = 0;
  } else {
    waiting.starts[count++] = start;
  }
}

// The search a lambda runs for layOutPoints stays in its loop, which the compiler's size limits
// would otherwise leave calling it once a point.
#define VORTELLE_INLINE_LAMBDA __attribute__((always_inline))

// Lays out every point of every clump, each from the state before its accepted attempt, which
// nextStart gives in order.
template <bool powersOfTwo, class NextStart>
HWY_INLINE void layOutPoints(const AcceptedDraws& draws, NextStart&& nextStart) {
  // Lanes past the last point of a batch are computed on and never stored.
  WaitingPoints waiting = {};
  int count = 0;
  const int clumpTotal = clumpCount, points = pointsPerClump;
  std::uint32_t start = randomState;
  for (int c = 0; c < clumpTotal; ++c) {
    for (int j = 0; j < points; ++j) {
      start = nextStart();
      waitForFinish<powersOfTwo>(waiting, count, draws, start, c, j, points);
    }
  }
  randomState = jumpState(draws.jumps[pointDraws], start);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
