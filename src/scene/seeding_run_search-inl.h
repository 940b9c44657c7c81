// Inside the scene library only: seeding's search where an extent is not a power of two. Runs of
// attempts from the current state are tested one vector at a time (nextAcceptedByRuns).
#if defined(VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_
#undef VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_
#else
#define VORTELLE_SCENE_SEEDING_RUN_SEARCH_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"
#include "scene/random.h"
#include "scene/scene.h"
#include "scene/seeding_draws-inl.h"
#include "scene/seeding_draws.h"
#include "scene/seeding_finish-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Per lane j of a run, the jumps from the state before the run to attempt j: to the state before
// it, to the draws of its magnitudes of x, y and z, and to the state after the point's final z,
// should the point accept it.
struct RunJumps {
  DrawJumps attempts;
  DrawJumps magnitudes[pairsPerAttempt];
  DrawJumps nextPoints;
  // From the state before a run to the state before the next.
  RandomJump run;
};

static void fillRunJumps(RunJumps& jumps, int lanes) {
  fillJumps(jumps.attempts, lanes, drawsPerAttempt, 0);
  for (int pair = xPair; pair <= zPair; ++pair)
    fillJumps(jumps.magnitudes[pair], lanes, drawsPerAttempt,
              magnitudeDraw(static_cast<PointPair>(pair)));
  fillJumps(jumps.nextPoints, lanes, drawsPerAttempt, pointDraws);
  jumps.run = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * lanes));
}

// Modulo an extent other than a power of two every remainder takes two more multiplications, and
// testing every attempt ahead of the points would take three times the draws the points reach.
// There the runs of attempts from the current state are tested one after another, lane j being
// the j-th attempt of the run; the first lane accepted is the attempt seedPoint would accept.
// Returns the state before that attempt and leaves state after the point's last draw.
HWY_INLINE std::uint32_t nextAcceptedByRuns(const RunJumps& jumps, const AcceptedDraws& draws,
                                            std::int32_t squareLimit, std::uint32_t& state) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  for (;;) {
    const auto stateV = hn::Set(du, state);
    const auto drawn = [&](const DrawJumps& pair) {
      return hn::Add(hn::Mul(hn::Load(du, pair.multiplier), stateV), hn::Load(du, pair.increment));
    };
    const auto qx = hn::ShiftRight<planeShift>(
        magnitudeOf<false>(du, drawn(jumps.magnitudes[xPair]), draws.byWidth, widthV));
    const auto qy = hn::ShiftRight<planeShift>(
        magnitudeOf<false>(du, drawn(jumps.magnitudes[yPair]), draws.byHeight, heightV));
    const auto qz = magnitudeOf<false>(du, drawn(jumps.magnitudes[zPair]), draws.byWidth, widthV);
    const auto sum = hn::Add(hn::Add(hn::Mul(qx, qx), hn::Mul(qy, qy)), hn::Mul(qz, qz));
    const intptr_t first = hn::FindFirstTrue(di, hn::Lt(hn::BitCast(di, sum), pastLimit));
    if (first >= 0) {
      // The next point starts one jump from here, so that the chain from point to point is as
      // short as it can be.
      const std::uint32_t start = jumpState(laneJump(jumps.attempts, first), state);
      state = jumpState(laneJump(jumps.nextPoints, first), state);
      return start;
    }
    state = jumpState(jumps.run, state);
  }
}

// Lays out every point of every clump, each from the state before its accepted attempt, which
// nextStart gives in order, for extents other than powers of two.
template <class NextStart>
HWY_INLINE void layOutPoints(const AcceptedDraws& draws, NextStart&& nextStart) {
  // Lanes past the last point of a batch are computed on and never stored.
  WaitingPoints waiting = {};
  int count = 0;
  const int clumpTotal = clumpCount, points = pointsPerClump;
  std::uint32_t start = randomState;
  for (int c = 0; c < clumpTotal; ++c) {
    for (int j = 0; j < points; ++j) {
      start = nextStart();
      waitForFinish<false>(waiting, count, draws, start, c, j, points);
    }
  }
  randomState = jumpState(draws.jumps[pointDraws], start);
}

// Here the search is given to layOutPoints as a callback, which measured no slower than the loop
// written out.
HWY_INLINE void seedPointsByRuns(const RunJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  std::uint32_t state = randomState;
  layOutPoints(draws, [&]() { return nextAcceptedByRuns(jumps, draws, squareLimit, state); });
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
