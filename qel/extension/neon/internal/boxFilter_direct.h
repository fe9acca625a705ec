// The one-channel box filter computed directly from its rule, for any size:
// for every pixel the sum S of the (2r + 1)^2 samples at reflect-101 indices
// (reflected repeatedly; every index is 0 on a side of 1), normalised as
// trunc(S * reciprocal + 0.5). Each row sums its 2r + 1 rows per column, then
// 2r + 1 columns per pixel; no running sums, so no size limit.
//
// It serves the sizes below 2r + 1, where the running sums of the fast
// bodies would overlap or read outside, and is the generic body the
// dispatch switch selects. Strides are positive; buffers are separate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/extension/neon/internal/boxFilter_common.h"

namespace qel_extension::neon::internal_boxFilter_v00 {

inline void boxFilterDirect(const uint8_t* src, uint8_t* dst, int width, int height, int srcStride,
                            int dstStride, int radius) {
  if (width < 1 || height < 1) return;
  const float reciprocal = windowReciprocal(radius);
  std::unique_ptr<int32_t[]> columns(new int32_t[static_cast<size_t>(width)]());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) columns[x] = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
      const uint8_t* row = src + static_cast<ptrdiff_t>(reflect101(y + dy, height)) * srcStride;
      for (int x = 0; x < width; ++x) columns[x] += row[x];
    }
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    for (int x = 0; x < width; ++x) {
      int32_t sum = 0;
      for (int dx = -radius; dx <= radius; ++dx) sum += columns[reflect101(x + dx, width)];
      out[x] = normalizeSum(sum, reciprocal);
    }
  }
}

}  // namespace qel_extension::neon::internal_boxFilter_v00
