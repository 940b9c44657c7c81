// Inside the scene library only: a per-target constant of the vector kernels, included once per
// instruction set from within their foreach_target passes.
#if defined(VORTELLE_SCENE_MAX_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_MAX_LANES_INL_H_
#undef VORTELLE_SCENE_MAX_LANES_INL_H_
#else
#define VORTELLE_SCENE_MAX_LANES_INL_H_
#endif

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {

// The most lanes of 32 bits (floats, or the random source's states) in a vector of this
// instruction set: the size of the arrays a vector is stored to.
constexpr int maxLanes = HWY_MAX_BYTES / 4;

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
