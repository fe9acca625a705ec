// Shared pieces of the one-channel box filters: the repeated reflect-101
// index, the reciprocal of the window area and the normalisation
// out = trunc(S * reciprocal + 0.5) as one single-precision fused
// multiply-add. Window sums stay below 2^24, so they convert to float exactly;
// the vector form converts with truncation and saturating narrowing, which
// gives the same bytes.
#pragma once

#include <cmath>
#include <cstdint>

#include "qel/neon/imgproc/internal/common/border_reflect101.h"
#include "qel_neon.h"

namespace qel_extension::neon::internal_boxFilter_v00 {

constexpr int kMaxRadius = 127;

// The border index shared with the three-channel filters.
using qel::neon::imgproc::internal_common::reflect101;

// The float nearest 1 / (2r + 1)^2.
inline float windowReciprocal(int radius) {
  const int side = 2 * radius + 1;
  return 1.0f / static_cast<float>(side * side);
}

// The same values as windowReciprocal(1) and windowReciprocal(2), as fixed
// constants for the 3 x 3 and 5 x 5 bodies.
constexpr float kReciprocal3x3 = 0x1.c71c72p-4f;  // bits 0x3DE38E39
constexpr float kReciprocal5x5 = 0x1.47ae14p-5f;  // bits 0x3D23D70A

inline uint8_t normalizeSum(int32_t sum, float reciprocal) {
  return static_cast<uint8_t>(std::fmaf(static_cast<float>(sum), reciprocal, 0.5f));
}

// Eight window sums (two vectors of four) to eight bytes.
inline uint8x8_t normalizeEight(int32x4_t lo, int32x4_t hi, float reciprocal) {
  const float32x4_t half = vdupq_n_f32(0.5f);
  const float32x4_t scale = vdupq_n_f32(reciprocal);
  const uint32x4_t a = vcvtq_u32_f32(vfmaq_f32(half, vcvtq_f32_s32(lo), scale));
  const uint32x4_t b = vcvtq_u32_f32(vfmaq_f32(half, vcvtq_f32_s32(hi), scale));
  return vqmovn_u16(vcombine_u16(vqmovn_u32(a), vqmovn_u32(b)));
}

inline uint8x8_t normalizeEight(uint16x8_t sums, float reciprocal) {
  return normalizeEight(vreinterpretq_s32_u32(vmovl_u16(vget_low_u16(sums))),
                        vreinterpretq_s32_u32(vmovl_high_u16(sums)), reciprocal);
}

// Column sums of `count` rows into `line` (width entries): 32, 16 and 8
// pixels per vector step, then single pixels.
inline void sumRowsIntoLine(const uint8_t* const* rows, int count, int width, uint16_t* line) {
  int x = 0;
  auto sixteen = [&](int at) {
    uint16x8_t lo = vmovl_u8(vld1_u8(rows[0] + at));
    uint16x8_t hi = vmovl_u8(vld1_u8(rows[0] + at + 8));
    for (int d = 1; d < count; ++d) {
      const uint8x16_t v = vld1q_u8(rows[d] + at);
      lo = vaddw_u8(lo, vget_low_u8(v));
      hi = vaddw_high_u8(hi, v);
    }
    vst1q_u16(line + at, lo);
    vst1q_u16(line + at + 8, hi);
  };
  for (; x + 32 <= width; x += 32) {
    sixteen(x);
    sixteen(x + 16);
  }
  for (; x + 16 <= width; x += 16) sixteen(x);
  for (; x + 8 <= width; x += 8) {
    uint16x8_t s = vmovl_u8(vld1_u8(rows[0] + x));
    for (int d = 1; d < count; ++d) s = vaddw_u8(s, vld1_u8(rows[d] + x));
    vst1q_u16(line + x, s);
  }
  for (; x < width; ++x) {
    int s = 0;
    for (int d = 0; d < count; ++d) s += rows[d][x];
    line[x] = static_cast<uint16_t>(s);
  }
}

}  // namespace qel_extension::neon::internal_boxFilter_v00
