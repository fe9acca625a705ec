// The blend of alpha fusion in 1/128: out = (a * s1 + (128 - a) * s2 + 64) >> 7
// for a weight a in 0 .. 128. The sum stays below 2^16, so the vector form
// widens to 16 bits, multiplies and accumulates, and narrows with a rounding
// shift, which gives the same bytes as the per-element form.
#pragma once

#include <cstdint>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_alphaFusion_v01 {

constexpr int kWeightOne = 128;

inline uint8_t blendElement(uint8_t s1, uint8_t s2, int a) {
  return static_cast<uint8_t>((a * s1 + (kWeightOne - a) * s2 + 64) >> 7);
}

// Sixteen elements, each with its own weight (lanes of `a`, 0 .. 128).
inline uint8x16_t blendSixteen(uint8x16_t s1, uint8x16_t s2, uint8x16_t a) {
  const uint8x16_t b = vsubq_u8(vdupq_n_u8(kWeightOne), a);
  uint16x8_t lo = vmull_u8(vget_low_u8(s1), vget_low_u8(a));
  uint16x8_t hi = vmull_high_u8(s1, a);
  lo = vmlal_u8(lo, vget_low_u8(s2), vget_low_u8(b));
  hi = vmlal_high_u8(hi, s2, b);
  return vcombine_u8(vrshrn_n_u16(lo, 7), vrshrn_n_u16(hi, 7));
}

}  // namespace qel::neon::imgproc::internal_alphaFusion_v01
