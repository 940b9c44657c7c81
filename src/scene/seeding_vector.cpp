// The kernel of seedScene's point pass: the same draws and the same layout as
// seedSceneReference, with the rejected attempts of every point skipped many at a time, compiled
// once per instruction set and dispatched at run time to the widest one the machine has.
//
// Every point goes through three stages; only the first is sequential from point to point.
// 1. Search: find the point's accepted attempt, as the state before it. Where both extents are
//    powers of two (seedPointsByMask, seeding_mask_search-inl.h) every attempt of a stretch of
//    the sequence ahead is tested at once into bitmaps and the points walk the bits; elsewhere
//    (seedPointsByRuns, seeding_run_search-inl.h) runs of attempts from the current state are
//    tested one vector at a time.
// 2. Accept attempts (acceptAttempts, seeding_finish-inl.h): the accepted attempt's offsets and
//    the point's final z draw, a vector of points at a time, each draw one jump from the state
//    before the attempt.
// 3. Finish points (finishPoints, seeding_finish-inl.h): the rest of seedPoint after acceptance,
//    in doubles.
// Accepted points wait in a batch (waitForFinish) until a vector of them can go through 2 and 3.
// The draws all stages share are in seeding_draws-inl.h.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/seeding_vector.cpp"
#include "scene/seeding_vector.h"

#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/random.h"
#include "scene/scene.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_draws-inl.h"
#include "scene/seeding_mask_search-inl.h"
#include "scene/seeding_run_search-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// An extent that a mask of the draw's 15 bits reduces: a power of two no larger than 2^15. Beyond
// that the mask would reach the state's bit 31, which a draw leaves out.
static bool reducedByMask(int extent) {
  return (extent & (extent - 1)) == 0 && extent <= drawCount;
}

void seedPointsVector(int width, int height) {
  const AcceptedDraws draws = acceptedDraws(width, height);
  const std::int32_t squareLimit = acceptedSquareLimit(width, height);
  if (clumpCount <= 0 || pointsPerClump <= 0) return;
  const int lanes = static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>()));
  if (reducedByMask(width) && reducedByMask(height)) {
    MaskJumps jumps;
    fillMaskJumps(jumps, lanes);
#if HWY_TARGET != HWY_SCALAR
    if (searchedInWords(width, height)) {
      if (width == height) {
        seedPointsByMask<true, true>(jumps, draws, squareLimit);
      } else {
        seedPointsByMask<false, true>(jumps, draws, squareLimit);
      }
      return;
    }
#endif
    if (width == height) {
      seedPointsByMask<true, false>(jumps, draws, squareLimit);
    } else {
      seedPointsByMask<false, false>(jumps, draws, squareLimit);
    }
  } else {
    RunJumps jumps;
    fillRunJumps(jumps, lanes);
    seedPointsByRuns(jumps, draws, squareLimit);
  }
}

const char* seedPointsTarget() {
  return hwy::TargetName(HWY_TARGET);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(seedPointsVector);
HWY_EXPORT(seedPointsTarget);
}  // namespace vortelle

// Each calls the form of its own name compiled for the widest instruction set the machine has.
void seedPointsVector(int width, int height) {
  HWY_DYNAMIC_DISPATCH(vortelle::seedPointsVector)(width, height);
}

const char* seedPointsTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::seedPointsTarget)();
}
#endif
