// The kernel of seedScene's point pass: the same draws and the same layout as
// seedSceneReference, with the rejected attempts of every point skipped many at a time, compiled
// once per instruction set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/seeding_vector.cpp"
#include "scene/seeding_vector.h"

#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/body.h"
#include "scene/random.h"
#include "scene/round_to_float-inl.h"
#include "scene/seeding.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

constexpr int maxLanes = HWY_MAX_BYTES / 4;

// An attempt of seedPoint draws a sign and then a magnitude for x, y and z in turn. These count
// draws from the start of an attempt: after the second, fourth and sixth the state holds the
// magnitude of x, y and z.
constexpr int drawsPerAttempt = 6;
constexpr int attemptStart = 0;
constexpr int xMagnitudeDraw = 2;
constexpr int yMagnitudeDraw = 4;
constexpr int zMagnitudeDraw = 6;
// After acceptance a point draws a sign and a magnitude for its final z offset: eight in all.
constexpr int nMagnitudeDraw = 8;
constexpr int pointDraws = 8;

// The most accepted points that wait for their finish: as many as a vector of doubles holds.
constexpr int batchPoints = HWY_MAX_BYTES / 8;

// seedPoint takes a quarter of the x and y magnitudes and the whole of z. The magnitudes are never
// negative, so the division is a shift.
constexpr int quarterShift = 2;
constexpr int wholeShift = 0;

// Per lane j, the jump from the state before a run of attempts to the state of one draw of the
// j-th attempt of the run.
struct DrawJumps {
  HWY_ALIGN std::uint32_t multiplier[maxLanes];
  HWY_ALIGN std::uint32_t increment[maxLanes];
};

static void fillJumps(DrawJumps& jumps, int lanes, int drawInAttempt) {
  for (int j = 0; j < lanes; ++j) {
    const RandomJump jump =
        randomJump(static_cast<std::uint64_t>(drawsPerAttempt * j + drawInAttempt));
    jumps.multiplier[j] = jump.multiplier;
    jumps.increment[j] = jump.increment;
  }
}

// The magnitude of the draw that jumps leads to, from the state before the run, reduced modulo
// extent and shifted right by shift: the offset of signedDraw without its sign. Modulo a power of
// two, such as the 512 of every first layout, the remainder is a mask, which takes two of the
// longest steps off the chain that each test of attempts waits for.
template <bool powersOfTwo, class D>
HWY_INLINE hn::Vec<D> offsetMagnitude(D du, hn::Vec<D> state, const DrawJumps& jumps,
                                      const DrawDivisor& divisor, hn::Vec<D> extent, int shift) {
  const auto drawn =
      hn::Add(hn::Mul(hn::Load(du, jumps.multiplier), state), hn::Load(du, jumps.increment));
  if constexpr (powersOfTwo) {
    (void)divisor;
    return hn::ShiftRightSame(hn::And(hn::ShiftRight<16>(drawn), hn::Sub(extent, hn::Set(du, 1u))),
                              shift);
  } else {
    const auto m =
        hn::And(hn::ShiftRight<16>(drawn), hn::Set(du, static_cast<std::uint32_t>(randomMax)));
    const auto quotient =
        hn::ShiftRightSame(hn::Mul(m, hn::Set(du, divisor.multiplier)), divisor.shift);
    return hn::ShiftRightSame(hn::Sub(m, hn::Mul(quotient, extent)), shift);
  }
}

// An accepted attempt and the two draws after it, from the state before the attempt: the signed
// x and y offsets, the sum of the squared offsets and the integer n of the final z offset. Every
// draw is one jump from the state before the attempt, so the states come at once rather than one
// after another.
struct AcceptedDraws {
  RandomJump jumps[pointDraws + 1];
  DrawDivisor byWidth, byHeight;
  std::uint32_t width, height;
};

static std::int32_t drawnMagnitude(std::uint32_t state, const DrawDivisor& divisor,
                                   std::uint32_t modulus) {
  const std::uint32_t m = (state >> 16) & static_cast<std::uint32_t>(randomMax);
  const std::uint32_t quotient = (m * divisor.multiplier) >> divisor.shift;
  return static_cast<std::int32_t>(m - quotient * modulus);
}

static bool oddDraw(std::uint32_t state) {
  return ((state >> 16) & 1u) != 0;
}

// Per point of a batch, what finishing it needs from its draws.
struct AcceptedBatch {
  HWY_ALIGN std::int32_t x[batchPoints];
  HWY_ALIGN std::int32_t y[batchPoints];
  HWY_ALIGN std::int32_t squares[batchPoints];
  HWY_ALIGN std::int32_t n[batchPoints];
};

HWY_INLINE void acceptAttempt(const AcceptedDraws& draws, std::uint32_t start, AcceptedBatch& batch,
                              int i) {
  std::uint32_t state[pointDraws + 1];
  for (int draw = 1; draw <= pointDraws; ++draw) state[draw] = jumpState(draws.jumps[draw], start);
  std::int32_t x =
      drawnMagnitude(state[xMagnitudeDraw], draws.byWidth, draws.width) >> quarterShift;
  std::int32_t y =
      drawnMagnitude(state[yMagnitudeDraw], draws.byHeight, draws.height) >> quarterShift;
  const std::int32_t z = drawnMagnitude(state[zMagnitudeDraw], draws.byWidth, draws.width);
  std::int32_t n = drawnMagnitude(state[nMagnitudeDraw], draws.byWidth, draws.width) * zSpread;
  if (oddDraw(state[xMagnitudeDraw - 1])) x = -x;
  if (oddDraw(state[yMagnitudeDraw - 1])) y = -y;
  if (oddDraw(state[nMagnitudeDraw - 1])) n = -n;
  batch.x[i] = x;
  batch.y[i] = y;
  batch.squares[i] = x * x + y * y + z * z;
  batch.n[i] = n;
}

// The rest of seedPoint after acceptance, steps 4 and 6 to 9, for points [0, count) of the
// batch: the same float and double operations in the same order, many points at once.
template <class DD>
HWY_INLINE void finishPoints(DD dd, const AcceptedBatch& batch, int count, const Body& clump,
                             Body* points) {
  const hn::Rebind<float, DD> df;
  const hn::Rebind<std::int32_t, DD> di;
  const int lanes = static_cast<int>(hn::Lanes(dd));
  HWY_ALIGN float px[batchPoints], py[batchPoints], pz[batchPoints];
  HWY_ALIGN float vx[batchPoints], vy[batchPoints];
  const auto cx = hn::Set(dd, static_cast<double>(clump.position[0]));
  const auto cy = hn::Set(dd, static_cast<double>(clump.position[1]));
  const auto cz = hn::Set(dd, static_cast<double>(clump.position[2]));
  const auto cvx = hn::Set(dd, static_cast<double>(clump.velocity[0]));
  const auto cvy = hn::Set(dd, static_cast<double>(clump.velocity[1]));
  const auto orbit = hn::Set(dd, orbitSpeed);
  const auto zero = hn::Zero(dd);
  for (int i = 0; i < count; i += lanes) {
    const auto x = roundToFloat(df, dd, hn::Add(hn::PromoteTo(dd, hn::Load(di, batch.x + i)), cx));
    const auto y = roundToFloat(df, dd, hn::Add(hn::PromoteTo(dd, hn::Load(di, batch.y + i)), cy));
    // 4. The squares of whole numbers are exact, so their integer sum is the double sum.
    const auto d = hn::PromoteTo(
        dd, roundToFloat(df, dd, hn::Sqrt(hn::PromoteTo(dd, hn::Load(di, batch.squares + i)))));
    // 6. The final z; a point drawn exactly on its clump stays in the clump's plane.
    const auto dd2 = hn::Mul(d, d);
    const auto n = hn::PromoteTo(dd, hn::Load(di, batch.n + i));
    const auto zOffset = hn::IfThenElseZero(hn::Ne(dd2, zero), hn::Div(n, dd2));
    const auto z = roundToFloat(df, dd, hn::Add(zOffset, cz));
    // 7. The planar offset and its length.
    const auto dx = hn::PromoteTo(dd, roundToFloat(df, dd, hn::Sub(hn::PromoteTo(dd, x), cx)));
    const auto dy = hn::PromoteTo(dd, roundToFloat(df, dd, hn::Sub(hn::PromoteTo(dd, y), cy)));
    const auto rho = hn::PromoteTo(
        dd, roundToFloat(df, dd, hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)))));
    // 8. On the clump's axis there is no direction to orbit in; such a point starts at rest.
    const auto onAxis = hn::Eq(rho, zero);
    const auto velocityX =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Neg(hn::Add(hn::Mul(dy, orbit), cvx)), rho));
    const auto velocityY =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Add(hn::Mul(dx, orbit), cvy), rho));
    hn::Store(x, df, px + i);
    hn::Store(y, df, py + i);
    hn::Store(z, df, pz + i);
    hn::Store(roundToFloat(df, dd, velocityX), df, vx + i);
    hn::Store(roundToFloat(df, dd, velocityY), df, vy + i);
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
    point.mass = 1.0f;
  }
}

// The jumps from the state before a run of attempts to the draws that test them, and to the
// start and end of each attempt of the run should it be accepted.
struct SearchJumps {
  DrawJumps x, y, z, attemptStarts, pointEnds;
  RandomJump run;
};

// Each attempt of seedPoint takes six draws, and the random state is one long chain through all
// of them, but the jump-ahead gives the state of any later draw directly. A vector of attempts is
// therefore tested at once, lane j being the j-th attempt from the current state; the sign draws
// play no part in the distance. The first lane accepted is the attempt seedPoint would accept.
// Only the chain of states from point to point is sequential; the arithmetic that finishes a
// point is not, so accepted points wait in a batch and are finished a vector at a time.
template <bool powersOfTwo>
HWY_INLINE void seedPoints(const SearchJumps& jumps, const AcceptedDraws& draws,
                           std::int32_t squareLimit) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::ScalableTag<double> dd;
  const int finishLanes = static_cast<int>(hn::Lanes(dd));
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  // Sums are below 2^31 and so compare as signed integers; so is the limit plus one.
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  // Lanes past the last point of a batch are computed on and never stored.
  AcceptedBatch batch = {};

  std::uint32_t state = randomState;
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    int waiting = 0;
    for (int j = 0; j < pointsPerClump; ++j) {
      std::uint32_t start;
      for (;;) {
        const auto stateV = hn::Set(du, state);
        const auto qx =
            offsetMagnitude<powersOfTwo>(du, stateV, jumps.x, draws.byWidth, widthV, quarterShift);
        const auto qy = offsetMagnitude<powersOfTwo>(du, stateV, jumps.y, draws.byHeight, heightV,
                                                     quarterShift);
        const auto qz =
            offsetMagnitude<powersOfTwo>(du, stateV, jumps.z, draws.byWidth, widthV, wholeShift);
        const auto sum = hn::Add(hn::Add(hn::Mul(qx, qx), hn::Mul(qy, qy)), hn::Mul(qz, qz));
        const auto accepted = hn::Lt(hn::BitCast(di, sum), pastLimit);
        const intptr_t first = hn::FindFirstTrue(di, accepted);
        if (first >= 0) {
          // The next point starts from the state after this one's last draw: one jump from
          // here, so that the chain from point to point is as short as it can be.
          start = jumpState(
              {jumps.attemptStarts.multiplier[first], jumps.attemptStarts.increment[first]}, state);
          state = jumpState({jumps.pointEnds.multiplier[first], jumps.pointEnds.increment[first]},
                            state);
          break;
        }
        state = jumpState(jumps.run, state);
      }
      acceptAttempt(draws, start, batch, waiting);
      // A few points at a time, so that their finish overlaps the search for the next ones.
      if (++waiting == finishLanes) {
        finishPoints(dd, batch, waiting, clumps[c], points + j + 1 - waiting);
        waiting = 0;
      }
    }
    if (waiting > 0) finishPoints(dd, batch, waiting, clumps[c], points + pointsPerClump - waiting);
  }
  randomState = state;
}

// An extent that a mask of the draw's 15 bits reduces: a power of two no larger than 2^15. Beyond
// that the mask would reach the state's bit 31, which a draw leaves out.
static bool reducedByMask(int extent) {
  return (extent & (extent - 1)) == 0 && extent <= randomMax + 1;
}

void SeedPointsVector(int width, int height) {
  const hn::ScalableTag<std::uint32_t> du;
  const int lanes = static_cast<int>(hn::Lanes(du));
  SearchJumps jumps;
  fillJumps(jumps.x, lanes, xMagnitudeDraw);
  fillJumps(jumps.y, lanes, yMagnitudeDraw);
  fillJumps(jumps.z, lanes, zMagnitudeDraw);
  fillJumps(jumps.attemptStarts, lanes, attemptStart);
  fillJumps(jumps.pointEnds, lanes, pointDraws);
  jumps.run = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * lanes));
  AcceptedDraws draws;
  for (int draw = 0; draw <= pointDraws; ++draw)
    draws.jumps[draw] = randomJump(static_cast<std::uint64_t>(draw));
  draws.byWidth = drawDivisor(width);
  draws.byHeight = drawDivisor(height);
  draws.width = static_cast<std::uint32_t>(width);
  draws.height = static_cast<std::uint32_t>(height);
  const std::int32_t squareLimit = acceptedSquareLimit(width, height);
  if (reducedByMask(width) && reducedByMask(height)) {
    seedPoints<true>(jumps, draws, squareLimit);
  } else {
    seedPoints<false>(jumps, draws, squareLimit);
  }
}

const char* SeedPointsTarget() {
  return hwy::TargetName(HWY_TARGET);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(SeedPointsVector);
HWY_EXPORT(SeedPointsTarget);
}  // namespace vortelle

void seedPointsVector(int width, int height) {
  HWY_DYNAMIC_DISPATCH(vortelle::SeedPointsVector)(width, height);
}

const char* seedPointsVectorTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::SeedPointsTarget)();
}
#endif
