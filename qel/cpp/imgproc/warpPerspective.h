// Perspective warp front:
//
//   warpPerspective_v00(src, transform, dst, srcW, srcH, dstW, dstH,
//                       srcStride, dstStride, border)
//
// resamples a three-channel 8-bit image through the 3 x 3 row-major transform
// (source to destination coordinates), bilinearly, with the three border
// bytes for taps outside the source. Returns 0, or 769 with nothing written
// for a null pointer (source, transform, destination or border), a size
// below 1, a stride shorter than a row, a stride of INT_MIN, a row longer
// than INT_MAX bytes, or a source whose rows span more than INT_MAX bytes. A stride of 0 means a packed row; a
// negative stride s with pointer p means a bottom-up image starting at
// p + (height - 1) * s.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "SdkStatus.h"
#include "qel/core/image_front.h"
#include "qel/cpp/imgproc/internal/warpPerspective_v00.h"
#include "qel/qel_types.h"

namespace qel::cpp::imgproc {

using WarpPerspectiveRgb = internal_warpPerspective_v00::WarpPerspective_v00<
    unsigned char, float, 3, 1, qel::InterpMode::BILINEAR, qel::BorderType::CONSTANT, float, 0,
    false>;

inline int warpPerspective_v00(const unsigned char* src, const float* transform, unsigned char* dst,
                               int srcW, int srcH, int dstW, int dstH, int srcStride, int dstStride,
                               const unsigned char* border) {
  if (src == nullptr || dst == nullptr || transform == nullptr || border == nullptr) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (!core::sizesArePositive(srcW, srcH, dstW, dstH)) return SDK_INVALID_ARGUMENT_ERR;
  // The tap tables hold source byte offsets in 32 bits (a stride of 0: packed
  // rows); tested before any row pointer is formed.
  const int64_t row = 3 * static_cast<int64_t>(srcW);
  const int64_t pitch = srcStride == 0 ? row : std::abs(static_cast<int64_t>(srcStride));
  if (static_cast<int64_t>(srcH - 1) * pitch + row > INT32_MAX) return SDK_INVALID_ARGUMENT_ERR;
  core::Plane<const unsigned char> in{};
  core::Plane<unsigned char> out{};
  if (!core::normalizeRowPlane(src, srcW, srcH, 3, srcStride, in) ||
      !core::normalizeRowPlane(dst, dstW, dstH, 3, dstStride, out)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  return WarpPerspectiveRgb().warpPerspective(in.data, transform, out.data, srcW, srcH, dstW, dstH,
                                              in.stride, out.stride, border);
}

}  // namespace qel::cpp::imgproc
