// Inside the scene library only: a per-target helper of the vector kernels, included once per
// instruction set from within their foreach_target passes.
#if defined(VORTELLE_SCENE_ROUND_TO_FLOAT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_ROUND_TO_FLOAT_INL_H_
#undef VORTELLE_SCENE_ROUND_TO_FLOAT_INL_H_
#else
#define VORTELLE_SCENE_ROUND_TO_FLOAT_INL_H_
#endif

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Rounds each lane to float as a cast does. The emulated targets clamp values beyond the float
// range, infinities included, so they convert lane by lane.
template <class DF, class DD>
HWY_INLINE hn::Vec<DF> roundToFloat(DF df, DD dd, hn::Vec<DD> wide) {
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
  HWY_ALIGN double lanes[hn::MaxLanes(DD())];
  HWY_ALIGN float narrow[hn::MaxLanes(DD())];
  hn::Store(wide, dd, lanes);
  for (size_t i = 0; i < hn::Lanes(dd); ++i) narrow[i] = static_cast<float>(lanes[i]);
  return hn::Load(df, narrow);
#else
  (void)dd;
  return hn::DemoteTo(df, wide);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
