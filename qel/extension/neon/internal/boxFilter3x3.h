// One-channel 3 x 3 box filter: per output row the three rows y-1, y, y+1
// (reflected) are summed afresh into a 16-bit line buffer, and the horizontal
// pass adds each column's neighbours (reflected at both ends), eight pixels
// per vector step. Normalised with the reciprocal 1/9.
//
// Widths or heights below 3 take the direct body. Strides are positive;
// buffers are separate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/extension/neon/internal/boxFilter_common.h"
#include "qel/extension/neon/internal/boxFilter_direct.h"
#include "qel/qel_types.h"
#include "qel_neon.h"

namespace qel_extension::neon::detail20201109 {

template <typename T, qel::BorderType Border, bool kNormalize>
struct boxFilter3x3_impl {
  static_assert(sizeof(T) == 1, "8-bit samples only");
  static_assert(Border == qel::BorderType::REFLECT_101 && kNormalize, "normalised reflect-101 only");

  int operator()(const T* src, T* dst, int width, int height, int srcStride, int dstStride,
                 int reserved) const {
    (void)reserved;
    namespace common = internal_boxFilter_v00;
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    if (width < 3 || height < 3) {
      common::boxFilterDirect(s, d, width, height, srcStride, dstStride, 1);
      return 0;
    }
    std::unique_ptr<uint16_t[]> line(new uint16_t[static_cast<size_t>(width)]());
    for (int y = 0; y < height; ++y) {
      const uint8_t* rows[3];
      for (int k = 0; k < 3; ++k) {
        rows[k] = s + static_cast<ptrdiff_t>(common::reflect101(y - 1 + k, height)) * srcStride;
      }
      common::sumRowsIntoLine(rows, 3, width, line.get());
      boxFilterForCol(line.get(), d + static_cast<ptrdiff_t>(y) * dstStride, width);
    }
    return 0;
  }

  // out[x] from V[x-1] + V[x] + V[x+1], the end columns reflected.
  static void boxFilterForCol(const uint16_t* V, uint8_t* out, int width) {
    namespace common = internal_boxFilter_v00;
    const float reciprocal = common::kReciprocal3x3;
    out[0] = common::normalizeSum(V[1] + V[0] + V[1], reciprocal);
    int x = 1;
    for (; x + 8 <= width - 1; x += 8) {
      const uint16x8_t sum =
          vaddq_u16(vaddq_u16(vld1q_u16(V + x - 1), vld1q_u16(V + x)), vld1q_u16(V + x + 1));
      vst1_u8(out + x, common::normalizeEight(sum, reciprocal));
    }
    for (; x < width - 1; ++x) out[x] = common::normalizeSum(V[x - 1] + V[x] + V[x + 1], reciprocal);
    out[width - 1] = common::normalizeSum(V[width - 2] + V[width - 1] + V[width - 2], reciprocal);
  }
};

}  // namespace qel_extension::neon::detail20201109
