// The kernel of seedScene's point pass: the same draws and the same layout as
// seedSceneReference, with the rejected attempts of every point skipped many at a time, compiled
// once per instruction set and dispatched at run time to the widest one the machine has.
//
// Every point goes through three stages; only the first is sequential from point to point.
// 1. Search: find the point's accepted attempt, as the state before it. In small windows of powers
//    of two (seedPointsByMask, seeding_mask_search-inl.h) every attempt of a stretch of the
//    sequence ahead is tested at once into bitmaps and the points walk the bits; elsewhere
//    (seedPointsByRuns, seeding_run_search-inl.h) runs of attempts from the current state are
//    tested one vector at a time.
// 2. Accept attempts (acceptAttempts) and 3. finish points (finishPoints), in
//    seeding_finish-inl.h: a vector of accepted points at a time, each draw one jump from the
//    state before the attempt, then the rest of seedPoint after acceptance.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/seeding_vector.cpp"
#include "scene/seeding_vector.h"

#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/scene.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_finish-inl.h"
#include "scene/seeding_mask_search-inl.h"
#include "scene/seeding_run_search-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {

void seedPointsVector(int width, int height) {
  if (clumpCount <= 0 || pointsPerClump <= 0) return;
  const AcceptedDraws draws = acceptedDraws(width, height);
  const std::int32_t squareLimit = acceptedSquareLimit(width, height);
#if HWY_TARGET != HWY_SCALAR
  if (searchedByMask(width, height)) {
    if (width == height) {
      seedPointsByMask<true>(draws, squareLimit);
    } else {
      seedPointsByMask<false>(draws, squareLimit);
    }
    return;
  }
#endif
  seedPointsByRuns(draws, squareLimit);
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
