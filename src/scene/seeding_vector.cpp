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
// extent and shifted right by shift: the offset of signedDraw without its sign.
template <class D>
HWY_INLINE hn::Vec<D> offsetMagnitude(D du, hn::Vec<D> state, const DrawJumps& jumps,
                                      const DrawDivisor& divisor, hn::Vec<D> extent, int shift) {
  const auto drawn =
      hn::Add(hn::Mul(hn::Load(du, jumps.multiplier), state), hn::Load(du, jumps.increment));
  const auto m =
      hn::And(hn::ShiftRight<16>(drawn), hn::Set(du, static_cast<std::uint32_t>(randomMax)));
  const auto quotient =
      hn::ShiftRightSame(hn::Mul(m, hn::Set(du, divisor.multiplier)), divisor.shift);
  const auto remainder = hn::Sub(m, hn::Mul(quotient, extent));
  return hn::ShiftRightSame(remainder, shift);
}

// Each attempt of seedPoint takes six draws, and the random state is one long chain through all
// of them, but the jump-ahead gives the state of any later draw directly. A vector of attempts is
// therefore tested at once, lane j being the j-th attempt from the current state; the sign draws
// play no part in the distance. The first lane accepted is the attempt seedPoint would accept;
// the random state is set to its start and seedPoint itself draws it again and finishes the
// point, so the point gets exactly the reference's bits and the source its exact state.
void SeedPointsVector(int width, int height) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  DrawJumps xJumps, yJumps, zJumps, attemptStarts;
  fillJumps(xJumps, lanes, xMagnitudeDraw);
  fillJumps(yJumps, lanes, yMagnitudeDraw);
  fillJumps(zJumps, lanes, zMagnitudeDraw);
  fillJumps(attemptStarts, lanes, attemptStart);
  const RandomJump run = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * lanes));
  const DrawDivisor byWidth = drawDivisor(width);
  const DrawDivisor byHeight = drawDivisor(height);
  const auto widthV = hn::Set(du, static_cast<std::uint32_t>(width));
  const auto heightV = hn::Set(du, static_cast<std::uint32_t>(height));
  // Sums are below 2^31 and so compare as signed integers; so is the limit plus one.
  const auto pastLimit = hn::Set(di, acceptedSquareLimit(width, height) + 1);

  for (int c = 0; c < clumpCount; ++c) {
    for (int j = 0; j < pointsPerClump; ++j) {
      std::uint32_t state = randomState;
      for (;;) {
        const auto stateV = hn::Set(du, state);
        const auto qx = offsetMagnitude(du, stateV, xJumps, byWidth, widthV, quarterShift);
        const auto qy = offsetMagnitude(du, stateV, yJumps, byHeight, heightV, quarterShift);
        const auto qz = offsetMagnitude(du, stateV, zJumps, byWidth, widthV, wholeShift);
        const auto sum = hn::Add(hn::Add(hn::Mul(qx, qx), hn::Mul(qy, qy)), hn::Mul(qz, qz));
        const auto accepted = hn::Lt(hn::BitCast(di, sum), pastLimit);
        const intptr_t first = hn::FindFirstTrue(di, accepted);
        if (first >= 0) {
          state = attemptStarts.multiplier[first] * state + attemptStarts.increment[first];
          break;
        }
        state = jumpState(run, state);
      }
      randomState = state;
      seedPoint(clumpPoints[c][j], clumps[c], width, height);
    }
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
