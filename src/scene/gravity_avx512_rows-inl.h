// Inside the scene library only: the AVX-512 moves between blocks of four lanes that the step's
// rows of eight fields need and Highway 1.0.3 has no operation for. Included once per instruction
// set from within the step's foreach_target passes; empty below AVX-512.
#if defined(VORTELLE_SCENE_GRAVITY_AVX512_ROWS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_GRAVITY_AVX512_ROWS_INL_H_
#undef VORTELLE_SCENE_GRAVITY_AVX512_ROWS_INL_H_
#else
#define VORTELLE_SCENE_GRAVITY_AVX512_ROWS_INL_H_
#endif

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
#if HWY_TARGET <= HWY_AVX3
namespace hn = hwy::HWY_NAMESPACE;
using Floats16 = hn::Vec512<float>;

// Blocks 0 and 2 (or 1 and 3) of a, then the same of b: Highway shuffles blocks of one vector only.
HWY_INLINE Floats16 evenBlocks(Floats16 a, Floats16 b) {
  return Floats16{_mm512_shuffle_f32x4(a.raw, b.raw, _MM_SHUFFLE(2, 0, 2, 0))};
}
HWY_INLINE Floats16 oddBlocks(Floats16 a, Floats16 b) {
  return Floats16{_mm512_shuffle_f32x4(a.raw, b.raw, _MM_SHUFFLE(3, 1, 3, 1))};
}

// Blocks 0 of a, 0 of b, 1 of a, 1 of b (or 2 and 3 likewise): the converse of the shuffles above,
// a permute of two sources, which Highway 1.0.3 lacks.
HWY_INLINE Floats16 lowBlocksInterleaved(Floats16 a, Floats16 b) {
  return Floats16{_mm512_permutex2var_ps(
      a.raw, _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23), b.raw)};
}
HWY_INLINE Floats16 highBlocksInterleaved(Floats16 a, Floats16 b) {
  return Floats16{_mm512_permutex2var_ps(
      a.raw, _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31),
      b.raw)};
}
#endif
}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
