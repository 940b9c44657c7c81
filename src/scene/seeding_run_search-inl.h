// Inside the scene library only: seeding's search wherever the mask search does not serve. Runs of
// attempts from the current state are tested one vector at a time (nextAcceptedByRuns).
#if defined(VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_
#undef VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_
#else
#define VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"
#include "scene/max_lanes-inl.h"
#include "scene/random.h"
#include "scene/seeding_draws.h"
#include "scene/seeding_finish-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// How many vectors of attempts a table of jumps holds from one state. With eight lanes or fewer on
// x86 a table reaches 64 or 128 attempts, so that no vector waits for a state jumped from the one
// before it; wider vectors, and other architectures, jump every vector from the last.
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3
constexpr int runTableVectors = 16;
#else
constexpr int runTableVectors = 1;
#endif
constexpr int runTableSlots = runTableVectors * maxLanes;

// Per slot k of the table, the jumps from the state before a stretch of attempts to attempt k:
// to the state before it, to the draws of its magnitudes of x, y and z, and to the state after
// the point's final z, should the point accept it.
struct RunJumps {
  DrawJumpsOf<runTableSlots> attempts;
  DrawJumpsOf<runTableSlots> magnitudes[pairsPerAttempt];
  DrawJumpsOf<runTableSlots> nextPoints;
  // From the state before a stretch to the state before the next.
  RandomJump stretch;
};

// The jump of one slot.
HWY_INLINE RandomJump slotJump(const DrawJumpsOf<runTableSlots>& jumps, std::intptr_t slot) {
  return {jumps.multiplier[slot], jumps.increment[slot]};
}

static void fillRunJumps(RunJumps& jumps, int lanes) {
  const int slots = runTableVectors * lanes;
  fillJumps(jumps.attempts, slots, drawsPerAttempt, 0);
  for (int pair = xPair; pair <= zPair; ++pair)
    fillJumps(jumps.magnitudes[pair], slots, drawsPerAttempt,
              magnitudeDraw(static_cast<PointPair>(pair)));
  fillJumps(jumps.nextPoints, slots, drawsPerAttempt, pointDraws);
  jumps.stretch = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * slots));
}

// The sums of squared offsets of the attempts whose x, y and z magnitudes are drawn as dx, dy and
// dz, one attempt per lane, modulo extents that need not be powers of two.
#if HWY_TARGET == HWY_SCALAR
// One lane has no two words to pair: the remainders are taken in 32 bits.
struct RunDivisors {
  explicit RunDivisors(const AcceptedDraws&) {}
};

template <class D>
HWY_INLINE hn::Vec<D> attemptSums(D du, const AcceptedDraws& draws, const RunDivisors&,
                                  hn::Vec<D> dx, hn::Vec<D> dy, hn::Vec<D> dz) {
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  const auto qx = hn::ShiftRight<planeShift>(magnitudeOf<false>(du, dx, draws.byWidth, widthV));
  const auto qy = hn::ShiftRight<planeShift>(magnitudeOf<false>(du, dy, draws.byHeight, heightV));
  const auto qz = magnitudeOf<false>(du, dz, draws.byWidth, widthV);
  return hn::Add(hn::Add(hn::Mul(qx, qx), hn::Mul(qy, qy)), hn::Mul(qz, qz));
}
#else
// Each 32-bit lane holds two results as words, which a remainder takes in 16-bit multiplications
// (wordQuotient) and a sum of two squares in one multiply-add: x in the high word beside y in the
// low, and z in the high word alone.
struct RunDivisors {
  // Per word: x's divisor high, y's low; z's high, 0 low (a quotient of 0 whatever the word).
  std::uint32_t planeMagic, planeScale, planeExtent;
  std::uint32_t depthMagic, depthScale, depthExtent;

  explicit RunDivisors(const AcceptedDraws& draws) {
    const WordDivisor x = wordDivisor(static_cast<int>(draws.width));
    const WordDivisor y = wordDivisor(static_cast<int>(draws.height));
    const auto words = [](std::uint16_t high, std::uint16_t low) {
      return std::uint32_t{high} << 16 | low;
    };
    planeMagic = words(x.magic, y.magic);
    planeScale = words(x.scale, y.scale);
    planeExtent = words(x.extent, y.extent);
    depthMagic = words(x.magic, 0);
    depthScale = words(x.scale, 0);
    depthExtent = words(x.extent, 0);
  }
};

// Every word of results less its quotient by its divisor's extent, as wordQuotient has it.
template <class DW>
HWY_INLINE hn::Vec<DW> wordRemainders(DW dw, hn::Vec<DW> results, std::uint32_t magic,
                                      std::uint32_t scale, std::uint32_t extent) {
  const hn::Repartition<std::uint32_t, DW> du;
  const auto words = [&](std::uint32_t pair) { return hn::BitCast(dw, hn::Set(du, pair)); };
  const auto quotients = hn::MulHigh(hn::MulHigh(results, words(magic)), words(scale));
  return hn::Sub(results, hn::Mul(quotients, words(extent)));
}

// Per 32-bit lane, the sum of the squares of its two words, each below 2^15.
template <class DI, class DW>
HWY_INLINE hn::Vec<DI> wordSquares(DI di, DW, hn::Vec<DW> words) {
  const hn::Repartition<std::int16_t, DI> ds;
  const auto signedWords = hn::BitCast(ds, words);
  auto odd = hn::Zero(di);
  const auto even = hn::ReorderWidenMulAccumulate(di, signedWords, signedWords, hn::Zero(di), odd);
  return hn::RearrangeToOddPlusEven(even, odd);
}

template <class D>
HWY_INLINE hn::Vec<D> attemptSums(D du, const AcceptedDraws&, const RunDivisors& divisors,
                                  hn::Vec<D> dx, hn::Vec<D> dy, hn::Vec<D> dz) {
  const hn::Repartition<std::uint16_t, D> dw;
  const hn::RebindToSigned<D> di;
  // A result is bits 16 to 30 of the state that its draw leaves.
  const auto results = hn::BitCast(dw, hn::Set(du, std::uint32_t{randomMax} << 16 | randomMax));
  const auto plane = hn::And(
      hn::OddEven(hn::BitCast(dw, dx), hn::BitCast(dw, hn::ShiftRight<resultShift>(dy))), results);
  const auto planeOffsets = hn::ShiftRight<planeShift>(
      wordRemainders(dw, plane, divisors.planeMagic, divisors.planeScale, divisors.planeExtent));
  const auto depth =
      hn::And(hn::BitCast(dw, dz), hn::BitCast(dw, hn::Set(du, std::uint32_t{randomMax} << 16)));
  const auto depthOffsets =
      wordRemainders(dw, depth, divisors.depthMagic, divisors.depthScale, divisors.depthExtent);
  return hn::BitCast(du,
                     hn::Add(wordSquares(di, dw, planeOffsets), wordSquares(di, dw, depthOffsets)));
}
#endif

// Testing every attempt ahead, as the mask search does, would take three times the draws the points
// reach, each at a remainder's cost. Here the attempts from the current state are tested a vector
// at a time, lane j of slot k being attempt k + j of the stretch; the first lane accepted is the
// attempt seedPoint would accept. Returns the state before that attempt and leaves state after the
// point's last draw.
HWY_INLINE std::uint32_t nextAcceptedByRuns(const RunJumps& jumps, const AcceptedDraws& draws,
                                            const RunDivisors& divisors, std::int32_t squareLimit,
                                            std::uint32_t& state) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  std::uint32_t base = state;
  for (;;) {
    const auto baseV = hn::Set(du, base);
    const auto acceptedFrom = [&](int slot) {
      const auto drawn = [&](const DrawJumpsOf<runTableSlots>& pair) {
        return hn::Add(hn::Mul(hn::Load(du, pair.multiplier + slot), baseV),
                       hn::Load(du, pair.increment + slot));
      };
      const auto sum = attemptSums(du, draws, divisors, drawn(jumps.magnitudes[xPair]),
                                   drawn(jumps.magnitudes[yPair]), drawn(jumps.magnitudes[zPair]));
      return hn::Lt(hn::BitCast(di, sum), pastLimit);
    };
    for (int slot = 0; slot < runTableVectors * lanes; slot += lanes) {
      const intptr_t lane = hn::FindFirstTrue(di, acceptedFrom(slot));
      if (lane >= 0) {
        // The next point starts one jump from here, so that the chain from point to point is as
        // short as it can be.
        state = jumpState(slotJump(jumps.nextPoints, slot + lane), base);
        return jumpState(slotJump(jumps.attempts, slot + lane), base);
      }
    }
    base = jumpState(jumps.stretch, base);
  }
}

// A function of its own: inlined into seedPointsVector beside the mask search, both searches ran
// slower.
HWY_NOINLINE void seedPointsByRuns(const AcceptedDraws& draws, std::int32_t squareLimit) {
  RunJumps jumps;
  fillRunJumps(jumps, static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>())));
  const RunDivisors divisors(draws);
  std::uint32_t state = randomState;
  layOutPoints<false>(draws, [&]() VORTELLE_INLINE_LAMBDA {
    return nextAcceptedByRuns(jumps, draws, divisors, squareLimit, state);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
