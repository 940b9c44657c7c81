// Inside the scene library only: the draws of seeding's vector kernel, many attempts or points
// at once, each one jump of the random source from a known state. Shared by the searches and the
// finish; included once per instruction set from within seeding_vector.cpp's foreach_target passes.
#if defined(VORTELLE_SCENE_SEEDING_DRAWS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_SEEDING_DRAWS_INL_H_
#undef VORTELLE_SCENE_SEEDING_DRAWS_INL_H_
#else
#define VORTELLE_SCENE_SEEDING_DRAWS_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"
#include "scene/max_lanes-inl.h"
#include "scene/random.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_draws.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The x and y offsets are quarters of a magnitude; magnitudes are never negative, so the division
// is a shift.
constexpr int planeShift = 2;
static_assert(1 << planeShift == planeDivisor, "the plane offsets are a shift of the magnitude");

// Per lane j, a jump from one state to a draw that lies further on by a number of draws per lane:
// from the state before a run of attempts to a draw of its j-th attempt, say, six draws apart.
// A table of more than a vector's lanes holds one such jump per slot.
template <int slots>
struct DrawJumpsOf {
  HWY_ALIGN std::uint32_t multiplier[slots];
  HWY_ALIGN std::uint32_t increment[slots];
};
using DrawJumps = DrawJumpsOf<maxLanes>;

template <int slots>
static void fillJumps(DrawJumpsOf<slots>& jumps, int lanes, int drawsPerLane, int firstDraw) {
  for (int j = 0; j < lanes; ++j) {
    const RandomJump jump = randomJump(static_cast<std::uint64_t>(drawsPerLane) * j +
                                       static_cast<std::uint64_t>(firstDraw));
    jumps.multiplier[j] = jump.multiplier;
    jumps.increment[j] = jump.increment;
  }
}

// The jump of one lane.
template <int slots>
HWY_INLINE RandomJump laneJump(const DrawJumpsOf<slots>& jumps, std::intptr_t lane) {
  return {jumps.multiplier[lane], jumps.increment[lane]};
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

// The magnitude of a draw, from the state the draw leaves, reduced by an extent: a mask where every
// extent is a power of two, a multiplication by the divisor's reciprocal elsewhere.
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

#if HWY_TARGET != HWY_SCALAR
// Per 32-bit lane, the sum of the squares of its two words, each below 2^15.
template <class DI, class DW>
HWY_INLINE hn::Vec<DI> wordSquares(DI di, DW, hn::Vec<DW> words) {
  const hn::Repartition<std::int16_t, DI> ds;
  const auto signedWords = hn::BitCast(ds, words);
  auto odd = hn::Zero(di);
  const auto even = hn::ReorderWidenMulAccumulate(di, signedWords, signedWords, hn::Zero(di), odd);
  return hn::RearrangeToOddPlusEven(even, odd);
}

#endif

// Per lane, the square of the high word of u, whose low word is 0: one multiply-add where lanes
// have words.
template <class D>
HWY_INLINE hn::Vec<D> highWordSquare(D du, hn::Vec<D> u) {
#if HWY_TARGET == HWY_SCALAR
  (void)du;
  const auto word = hn::ShiftRight<16>(u);
  return hn::Mul(word, word);
#else
  const hn::Repartition<std::uint16_t, D> dw;
  return hn::BitCast(du, wordSquares(hn::RebindToSigned<D>(), dw, hn::BitCast(dw, u)));
#endif
}

// The AcceptedDraws of the extents width by height.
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

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
