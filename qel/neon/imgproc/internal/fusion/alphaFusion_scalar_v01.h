// Alpha fusion with one weight for the whole image: a = trunc(alpha * 128)
// weights the first source and 128 - a the second. Works on bytes (the width
// counts elements, whatever the channel count). Sixteen elements per vector
// step, the rest one at a time with the same formula.
//
// Nothing is checked: sizes and strides are positive; the destination may be
// the first source with the same stride (each element is read before it is
// written).
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/fusion/alphaFusion_blend_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_alphaFusion_v01 {

// alpha in [0, 1]; alpha * 128 is exact in single precision.
inline int weightFromAlpha(float alpha) { return static_cast<int>(alpha * 128.0f); }

inline void blendRowTail(const uint8_t* s1, const uint8_t* s2, uint8_t* dst, int begin, int end,
                         int a) {
  for (int i = begin; i < end; ++i) dst[i] = blendElement(s1[i], s2[i], a);
}

inline void blendRowWithWeight(const uint8_t* s1, const uint8_t* s2, uint8_t* dst, int width,
                               int a) {
  const uint8x16_t weight = vdupq_n_u8(static_cast<uint8_t>(a));
  int i = 0;
  for (; i + 16 <= width; i += 16) {
    vst1q_u8(dst + i, blendSixteen(vld1q_u8(s1 + i), vld1q_u8(s2 + i), weight));
  }
  blendRowTail(s1, s2, dst, i, width, a);
}

inline void blendRowsWithAlpha(const uint8_t* s1, const uint8_t* s2, float alpha, uint8_t* dst,
                               int width, int height, int stride1, int stride2, int dstStride) {
  const int a = weightFromAlpha(alpha);
  for (int y = 0; y < height; ++y) {
    blendRowWithWeight(s1 + static_cast<ptrdiff_t>(y) * stride1,
                       s2 + static_cast<ptrdiff_t>(y) * stride2,
                       dst + static_cast<ptrdiff_t>(y) * dstStride, width, a);
  }
}

}  // namespace qel::neon::imgproc::internal_alphaFusion_v01
