// Bilinear interpolation of four destination pixels at once, with the same
// single-precision steps as the per-pixel interpolation: a = 1 - fx,
// top = fma(fx, tr, a * tl), d = fma(fx, br, fma(a, bl, -top)),
// v = round(fma(d, fy, top)) (half away from zero), limited to 0 .. 255.
//
// The sixteen taps of the four pixels are gathered channel by channel into
// one register each, lane 4k + p holding tap k of pixel p; a tap outside the
// source reads the border colour.
#pragma once

#include <cstdint>

#include "qel/cpp/imgproc/internal/warpPerspective_layout_v00.h"
#include "qel_neon.h"

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

// The three channels of four pixels.
struct FourPixels {
  uint16x4_t r, g, b;
};

template <int kLane>
[[gnu::always_inline]] inline void gatherTap(const uint8_t* src, const uint8_t* border,
                                             int32_t offset, uint8x16x3_t& taps) {
  taps = vld3q_lane_u8(offset == kOutside ? border : src + offset, taps, kLane);
}

// Taps k = 0 .. 3 of pixel p, whose tap entries start at `tap`.
template <int kPixel>
[[gnu::always_inline]] inline void gatherPixel(const uint8_t* src, const uint8_t* border,
                                               const int32_t* tap, uint8x16x3_t& taps) {
  gatherTap<kPixel>(src, border, tap[0], taps);
  gatherTap<4 + kPixel>(src, border, tap[1], taps);
  gatherTap<8 + kPixel>(src, border, tap[2], taps);
  gatherTap<12 + kPixel>(src, border, tap[3], taps);
}

[[gnu::always_inline]] inline uint16x4_t interpolateChannel4(uint8x16_t taps, float32x4_t fx,
                                                             float32x4_t fy, float32x4_t a) {
  const uint16x8_t upper = vmovl_u8(vget_low_u8(taps));
  const uint16x8_t lower = vmovl_high_u8(taps);
  const float32x4_t tl = vcvtq_f32_u32(vmovl_u16(vget_low_u16(upper)));
  const float32x4_t tr = vcvtq_f32_u32(vmovl_high_u16(upper));
  const float32x4_t bl = vcvtq_f32_u32(vmovl_u16(vget_low_u16(lower)));
  const float32x4_t br = vcvtq_f32_u32(vmovl_high_u16(lower));
  const float32x4_t top = vfmaq_f32(vmulq_f32(a, tl), fx, tr);
  const float32x4_t d = vfmaq_f32(vfmaq_f32(vnegq_f32(top), a, bl), fx, br);
  const float32x4_t v = vrndaq_f32(vfmaq_f32(top, d, fy));
  // A rounded value at or below zero converts to 0; the fractions lie in
  // [0, 1], so no value is a NaN.
  return vmovn_u32(vcvtq_u32_f32(vminq_f32(v, vdupq_n_f32(255.0f))));
}

// Pixels 0 .. 3 of the tables at `tap` (16 entries) and `fraction` (8).
[[gnu::always_inline]] inline FourPixels interpolateFourPixels(const uint8_t* src,
                                                               const int32_t* tap,
                                                               const float* fraction,
                                                               const uint8_t* border) {
  uint8x16x3_t taps = {{vdupq_n_u8(0), vdupq_n_u8(0), vdupq_n_u8(0)}};
  gatherPixel<0>(src, border, tap, taps);
  gatherPixel<1>(src, border, tap + 4, taps);
  gatherPixel<2>(src, border, tap + 8, taps);
  gatherPixel<3>(src, border, tap + 12, taps);
  const float32x4x2_t f = vld2q_f32(fraction);
  const float32x4_t a = vsubq_f32(vdupq_n_f32(1.0f), f.val[0]);
  return {interpolateChannel4(taps.val[0], f.val[0], f.val[1], a),
          interpolateChannel4(taps.val[1], f.val[0], f.val[1], a),
          interpolateChannel4(taps.val[2], f.val[0], f.val[1], a)};
}

// Two groups of four pixels as eight bytes per channel.
[[gnu::always_inline]] inline uint8x8x3_t narrowEight(const FourPixels& first,
                                                      const FourPixels& second) {
  return {{vmovn_u16(vcombine_u16(first.r, second.r)), vmovn_u16(vcombine_u16(first.g, second.g)),
           vmovn_u16(vcombine_u16(first.b, second.b))}};
}

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
