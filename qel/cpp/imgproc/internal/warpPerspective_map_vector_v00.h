// The map of four neighbouring destination pixels of one row at once, with
// the same single-precision steps as the per-pixel map: the row term of each
// coordinate (computed once per row in the order of the pixels' column
// group), fused with x * c0, one division for 1 / w, floor, the 32-bit range
// test, the four tap offsets and the fractions.
#pragma once

#include <cstdint>

#include "qel/cpp/imgproc/internal/warpPerspective_layout_v00.h"
#include "qel_neon.h"

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

// The row terms of w, X and Y for one destination row.
struct RowTerms {
  float w, X, Y;
};

// floor(v) lies in the 32-bit range (false for a NaN).
[[gnu::always_inline]] inline uint32x4_t floorInRange(float32x4_t floored) {
  return vandq_u32(vcgeq_f32(floored, vdupq_n_f32(-2147483648.0f)),
                   vcltq_f32(floored, vdupq_n_f32(2147483648.0f)));
}

// a < n for the lanes of a as unsigned: false for negative a too.
[[gnu::always_inline]] inline uint32x4_t below(int32x4_t a, int n) {
  return vcltq_u32(vreinterpretq_u32_s32(a), vdupq_n_u32(static_cast<uint32_t>(n)));
}

// An index limited to -2 .. n: the taps it and its successor give stay inside
// or outside as they are, and the offsets computed from it cannot overflow.
[[gnu::always_inline]] inline int32x4_t nearRange(int32x4_t index, int n) {
  return vminq_s32(vmaxq_s32(index, vdupq_n_s32(-2)), vdupq_n_s32(n));
}

[[gnu::always_inline]] inline int32x4_t tapOrOutside(uint32x4_t inside, int32x4_t offset) {
  return vbslq_s32(inside, offset, vdupq_n_s32(kOutside));
}

// Columns x .. x + 3 into tap[0 .. 15] and fraction[0 .. 7]; a tap inside
// gets the per-pixel map's offset.
[[gnu::always_inline]] inline void mapFourPixels(const float* inv, const RowTerms& t, int x,
                                                 int srcW, int srcH, int srcStride, int32_t* tap,
                                                 float* fraction) {
  static const int32_t kLanes[4] = {0, 1, 2, 3};
  const float32x4_t xs = vcvtq_f32_s32(vaddq_s32(vdupq_n_s32(x), vld1q_s32(kLanes)));
  const float32x4_t w = vfmaq_f32(vdupq_n_f32(t.w), xs, vdupq_n_f32(inv[6]));
  const float32x4_t X = vfmaq_f32(vdupq_n_f32(t.X), xs, vdupq_n_f32(inv[0]));
  const float32x4_t Y = vfmaq_f32(vdupq_n_f32(t.Y), xs, vdupq_n_f32(inv[3]));
  const float32x4_t r = vdivq_f32(vdupq_n_f32(1.0f), w);
  const float32x4_t sx = vmulq_f32(X, r);
  const float32x4_t sy = vmulq_f32(Y, r);
  const float32x4_t fx0 = vrndmq_f32(sx);
  const float32x4_t fy0 = vrndmq_f32(sy);
  const uint32x4_t valid = vandq_u32(floorInRange(fx0), floorInRange(fy0));
  const int32x4_t x0 = nearRange(vcvtq_s32_f32(fx0), srcW);
  const int32x4_t y0 = nearRange(vcvtq_s32_f32(fy0), srcH);
  const int32x4_t one = vdupq_n_s32(1);
  const uint32x4_t col0 = vandq_u32(valid, below(x0, srcW));
  const uint32x4_t col1 = vandq_u32(valid, below(vaddq_s32(x0, one), srcW));
  const uint32x4_t row0 = below(y0, srcH);
  const uint32x4_t row1 = below(vaddq_s32(y0, one), srcH);
  const int32x4_t offset = vmlaq_n_s32(vmulq_n_s32(x0, 3), y0, srcStride);
  const int32x4_t right = vaddq_s32(offset, vdupq_n_s32(3));
  const int32x4_t down = vdupq_n_s32(srcStride);
  int32x4x4_t taps;
  taps.val[0] = tapOrOutside(vandq_u32(col0, row0), offset);
  taps.val[1] = tapOrOutside(vandq_u32(col1, row0), right);
  taps.val[2] = tapOrOutside(vandq_u32(col0, row1), vaddq_s32(offset, down));
  taps.val[3] = tapOrOutside(vandq_u32(col1, row1), vaddq_s32(right, down));
  vst4q_s32(tap, taps);
  const float32x4_t zero = vdupq_n_f32(0.0f);
  float32x4x2_t fractions;
  fractions.val[0] = vbslq_f32(valid, vsubq_f32(sx, fx0), zero);
  fractions.val[1] = vbslq_f32(valid, vsubq_f32(sy, fy0), zero);
  vst2q_f32(fraction, fractions);
}

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
