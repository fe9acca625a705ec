// The windowed bodies of the three-channel area-coefficient engine, one class
// template per vertical direction, one instance per window size N = 2..16
// (N blocks of 16 source pixels). The dispatcher sends a body only resizes
// with max(ceil(srcW / dstW), 2) = N and srcW >= 16 * N; for those it writes
// exactly the bytes of the generic body.
#pragma once

#include <cstdint>

namespace qel::neon::imgproc::internal_resize_v01 {

// Height kept or reduced: each output row blends its two source rows.
template <int N>
struct AreaWindowKeepHeight {
  static void run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                  int srcStride, int dstStride);
};

}  // namespace qel::neon::imgproc::internal_resize_v01
