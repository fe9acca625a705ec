// Vector blend of one run of band pixels: patch value p into destination
// value d with the pixel's weight w (0 .. 256, in 1/256) as
// ((256 - w) * d + w * p + 128) >> 8, the bytes of the per-pixel rule
// min(255, ...) (the sum never exceeds 255 * 256 + 128, so the clamp at 255
// never acts).
//
// Sixteen pixels per step, channels split into planes by the interleaving
// loads; the sum is formed as 256 * d + w * (p - d) in 16-bit lanes, whose
// wrapping arithmetic ends on the exact sum, and rounded and narrowed in one
// instruction. Eight pixels take one more step; fewer are left to the caller.
#pragma once

#include <cstdint>

#include "qel_neon.h"

namespace qel::cpp::imgproc::internal_smoothPatching_v01 {

// Each call blends the first pixels of a run of `count` in whole steps of 16
// and 8 and returns how many it blended (count rounded down to a multiple of
// 8).
template <int kChannels>
struct BandBlendVector {
  static_assert(kChannels == 3 || kChannels == 4, "3 or 4 channels");

  // Pixel i takes the weight weights[i].
  static int blendWeighted(const uint8_t* patch, uint8_t* dst, int count, const int* weights) {
    return blendRun(patch, dst, count, [weights](int i) { return narrowWeights(weights + i); });
  }

  // Every pixel takes the weight w.
  static int blendConstant(const uint8_t* patch, uint8_t* dst, int count, int w) {
    const uint16x8_t weight = vdupq_n_u16(static_cast<uint16_t>(w));
    return blendRun(patch, dst, count, [weight](int) { return weight; });
  }

 private:
  // The run in steps of 16 and 8 pixels, weightsAt(i) giving the weights of
  // pixels i .. i + 7.
  template <typename WeightsAt>
  [[gnu::always_inline]] static int blendRun(const uint8_t* patch, uint8_t* dst, int count,
                                             const WeightsAt& weightsAt) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
      blendSixteen(patch + kChannels * i, dst + kChannels * i, weightsAt(i), weightsAt(i + 8));
    }
    if (i + 8 <= count) {
      blendEight(patch + kChannels * i, dst + kChannels * i, weightsAt(i));
      i += 8;
    }
    return i;
  }

  [[gnu::always_inline]] static uint16x8_t narrowWeights(const int* weights) {
    const uint32x4_t low = vreinterpretq_u32_s32(vld1q_s32(weights));
    const uint32x4_t high = vreinterpretq_u32_s32(vld1q_s32(weights + 4));
    return vcombine_u16(vmovn_u32(low), vmovn_u32(high));
  }

  [[gnu::always_inline]] static uint8x8_t mix(uint8x8_t p, uint8x8_t d, uint16x8_t w) {
    const uint16x8_t sum = vmlaq_u16(vshll_n_u8(d, 8), vsubl_u8(p, d), w);
    return vrshrn_n_u16(sum, 8);
  }

  [[gnu::always_inline]] static uint8x16_t mix(uint8x16_t p, uint8x16_t d, uint16x8_t low,
                                               uint16x8_t high) {
    const uint8x8_t first = mix(vget_low_u8(p), vget_low_u8(d), low);
    const uint16x8_t sum = vmlaq_u16(vshll_n_u8(vget_high_u8(d), 8), vsubl_high_u8(p, d), high);
    return vrshrn_high_n_u16(first, sum, 8);
  }

  [[gnu::always_inline]] static void blendSixteen(const uint8_t* patch, uint8_t* dst,
                                                  uint16x8_t low, uint16x8_t high) {
    if constexpr (kChannels == 4) {
      const uint8x16x4_t p = vld4q_u8(patch);
      uint8x16x4_t d = vld4q_u8(dst);
#pragma GCC unroll 4
      for (int c = 0; c < 4; ++c) d.val[c] = mix(p.val[c], d.val[c], low, high);
      vst4q_u8(dst, d);
    } else {
      const uint8x16x3_t p = vld3q_u8(patch);
      uint8x16x3_t d = vld3q_u8(dst);
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) d.val[c] = mix(p.val[c], d.val[c], low, high);
      vst3q_u8(dst, d);
    }
  }

  [[gnu::always_inline]] static void blendEight(const uint8_t* patch, uint8_t* dst, uint16x8_t w) {
    if constexpr (kChannels == 4) {
      const uint8x8x4_t p = vld4_u8(patch);
      uint8x8x4_t d = vld4_u8(dst);
#pragma GCC unroll 4
      for (int c = 0; c < 4; ++c) d.val[c] = mix(p.val[c], d.val[c], w);
      vst4_u8(dst, d);
    } else {
      const uint8x8x3_t p = vld3_u8(patch);
      uint8x8x3_t d = vld3_u8(dst);
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) d.val[c] = mix(p.val[c], d.val[c], w);
      vst3_u8(dst, d);
    }
  }
};

}  // namespace qel::cpp::imgproc::internal_smoothPatching_v01
