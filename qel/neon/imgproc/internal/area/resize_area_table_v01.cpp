#include "qel/neon/imgproc/internal/area/resize_area_table_v01.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qel::neon::imgproc::internal_resize_v01 {

AreaAxisTable buildAreaAxisTable(int srcLen, int dstLen) {
  AreaAxisTable table;
  table.index.reset(new int32_t[static_cast<size_t>(dstLen)]());
  table.weight.reset(new uint8_t[static_cast<size_t>(dstLen)]());
  const float scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
  const float inv = 1.0f / scale;
  for (int i = 0; i < dstLen; ++i) {
    const float position = static_cast<float>(i) * scale;
    const int s = static_cast<int>(std::floor(position));
    table.index[i] = std::clamp(s, 0, srcLen - 1);
    // (i + 1) - (s + 1) * inv with a single rounding.
    const float f =
        std::fmax(std::fmaf(-static_cast<float>(s + 1), inv, static_cast<float>(i + 1)), 0.0f);
    // On very long axes rounding can give f above 1: the cell then lies wholly
    // in the next pixel, so the first tap gets weight 0 (a negative weight
    // would wrap to a byte above 128 and overflow the blend).
    const float share = 1.0f - f;
    table.weight[i] = static_cast<uint8_t>(std::max(static_cast<int>(128.0f * share), 0));
  }
  return table;
}

bool areaRowLeads(float rowBound, int y) {
  const uint64_t bound = rowBound > 0.0f ? static_cast<uint64_t>(rowBound) : 0;
  return bound > 2 * static_cast<uint64_t>(y);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
