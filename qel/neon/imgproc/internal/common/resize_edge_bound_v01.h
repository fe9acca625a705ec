// The leading positions of an enlarged axis, shared by the bilinear and the
// area-coefficient tables. For S source and D destination pixels the edge bound
// is E = ceil(1 / r - 1) with r = S / D, each step rounded to single precision;
// the positions i with 2 * i < E take source pixel 0 alone. E is 0 or less on
// an axis that is not enlarged.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qel::neon::imgproc::internal_resize_v01 {

inline float axisEdgeBound(int srcLength, int dstLength) {
  const float ratio = static_cast<float>(srcLength) / static_cast<float>(dstLength);
  const float inverse = 1.0f / ratio;
  return std::ceil(inverse - 1.0f);
}

// floor((E - 1) / 2) + 1 leading positions when E >= 1, at most D.
inline int axisLeadingCount(int srcLength, int dstLength) {
  const float bound = axisEdgeBound(srcLength, dstLength);
  if (!(bound >= 1.0f)) return 0;
  const int64_t e = static_cast<int64_t>(bound);
  return static_cast<int>(std::min<int64_t>((e - 1) / 2 + 1, dstLength));
}

}  // namespace qel::neon::imgproc::internal_resize_v01
