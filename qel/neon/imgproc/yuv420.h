// Fronts of the 4:2:0 (NV21) conversions: argument checks, then the kernel.
//
//   rgb_to_yuv420_v01  RGBA -> NV21, 15-bit fixed point
//   yuv420_to_rgb_v00  NV21 -> RGB, single precision
//   yuv420_to_rgb_v01  NV21 -> RGBA, 10-bit fixed point, alpha 255
//
// A stride of 0 means a packed row; a stride below the packed row (every
// negative stride included) is refused with 769. Odd sizes give 1536. The two
// directions check in different orders: RGBA -> NV21 tests the strides before
// the odd sizes, NV21 -> RGB(A) the odd sizes before the strides. Nothing is
// written when a call is refused.
#pragma once

#include <cstdint>

#include "SdkStatus.h"
#include "qel/neon/imgproc/internal/yuv/yuv_rgb_to_yuv420_v01.h"
#include "qel/neon/imgproc/internal/yuv/yuv_to_rgb_v00.h"
#include "qel/neon/imgproc/internal/yuv/yuv_to_rgb_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc {

namespace internal_yuv_front {

// A stride of 0 becomes `packed`; the result is false when the stride is
// shorter than `packed` (negative strides included).
inline bool resolveStride(int& stride, int64_t packed) {
  if (stride == 0) {
    if (packed > INT32_MAX) return false;
    stride = static_cast<int>(packed);
  }
  return static_cast<int64_t>(stride) >= packed;
}

// The first check of every front: three buffers and a size of at least 1 x 1.
inline bool buffersAndSizeGiven(const void* a, const void* b, const void* c, int w, int h) {
  return a != nullptr && b != nullptr && c != nullptr && w >= 1 && h >= 1;
}

inline bool bothEven(int w, int h) { return (w % 2) == 0 && (h % 2) == 0; }

inline int64_t evenFloor(int w) { return static_cast<int64_t>(w) & ~static_cast<int64_t>(1); }

// Checks of the NV21 -> RGB(A) fronts; on success the strides are resolved.
inline int checkYuvToRgb(const void* y, const void* uv, const void* dst, int w, int h,
                         int& yStride, int& uvStride, int& dstStride, int dstChannels) {
  if (!buffersAndSizeGiven(y, uv, dst, w, h)) return SDK_INVALID_ARGUMENT_ERR;
  if (!bothEven(w, h)) return SDK_ERR_UNSUPPORT;
  if (!resolveStride(yStride, w) || !resolveStride(uvStride, evenFloor(w)) ||
      !resolveStride(dstStride, static_cast<int64_t>(dstChannels) * w)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  return SDK_SUCCESS;
}

}  // namespace internal_yuv_front

// RGBA (fourth byte unread) to NV21: luma plane and interleaved V, U plane.
template <typename SrcT = unsigned char, typename DstT = unsigned char,
          qel::YUVEncodeStandard Standard = qel::YUVEncodeStandard::BT601_FULL_RANGE,
          int SrcChannels = 4, bool kOptionA = true, bool kOptionB = true, int kBitDepth = 8,
          int kOffset = 0, bool kOptionC = true, bool kOptionD = true>
inline int rgb_to_yuv420_v01(const SrcT* src, DstT* yDst, DstT* uvDst, int w, int h,
                             int srcStride, int yStride, int uvStride,
                             const float* coeffs = nullptr) {
  using namespace internal_yuv_front;
  if (!buffersAndSizeGiven(src, yDst, uvDst, w, h)) return SDK_INVALID_ARGUMENT_ERR;
  if (!resolveStride(srcStride, static_cast<int64_t>(SrcChannels) * w) ||
      !resolveStride(yStride, w) || !resolveStride(uvStride, evenFloor(w))) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (!bothEven(w, h)) return SDK_ERR_UNSUPPORT;
  internal_rgb_to_yuv_v01::rgb_to_yuv420_v01_impl<SrcT, DstT, Standard, SrcChannels, kOptionA,
                                                  kOptionB, kBitDepth, kOffset, kOptionC,
                                                  kOptionD>(src, yDst, uvDst, w, h, srcStride,
                                                            yStride, uvStride, coeffs);
  return SDK_SUCCESS;
}

// NV21 to three-byte RGB, single precision.
template <typename SrcT = unsigned char, typename DstT = unsigned char,
          qel::YUVEncodeStandard Standard = qel::YUVEncodeStandard::BT601_FULL_RANGE,
          bool kOptionA = true, int DstChannels = 3, bool kOptionB = true, int kBitDepth = 8,
          int kOffset = 0, bool kOptionC = true, bool kOptionD = true>
inline int yuv420_to_rgb_v00(const SrcT* ySrc, const SrcT* uvSrc, DstT* dst, int w, int h,
                             int yStride, int uvStride, int dstStride,
                             const float* coeffs = nullptr) {
  const int status = internal_yuv_front::checkYuvToRgb(ySrc, uvSrc, dst, w, h, yStride, uvStride,
                                                       dstStride, DstChannels);
  if (status != SDK_SUCCESS) return status;
  internal_yuv_to_rgb_v00::yuv420_to_rgb_v00_impl<SrcT, DstT, Standard, kOptionA, DstChannels,
                                                  kOptionB, kBitDepth, kOffset, kOptionC,
                                                  kOptionD>(ySrc, uvSrc, dst, w, h, yStride,
                                                            uvStride, dstStride, coeffs);
  return SDK_SUCCESS;
}

// NV21 to RGBA, 10-bit fixed point, alpha 255.
template <typename SrcT = unsigned char, typename DstT = unsigned char,
          qel::YUVEncodeStandard Standard = qel::YUVEncodeStandard::BT601_FULL_RANGE,
          bool kOptionA = true, int DstChannels = 4, bool kOptionB = true, int kBitDepth = 8,
          int kOffset = 0, bool kOptionC = true, bool kOptionD = true>
inline int yuv420_to_rgb_v01(const SrcT* ySrc, const SrcT* uvSrc, DstT* dst, int w, int h,
                             int yStride, int uvStride, int dstStride,
                             const float* coeffs = nullptr) {
  const int status = internal_yuv_front::checkYuvToRgb(ySrc, uvSrc, dst, w, h, yStride, uvStride,
                                                       dstStride, DstChannels);
  if (status != SDK_SUCCESS) return status;
  internal_yuv_to_rgb_v01::yuv420_to_rgb_v01_impl<SrcT, DstT, Standard, kOptionA, DstChannels,
                                                  kOptionB, kBitDepth, kOffset, kOptionC,
                                                  kOptionD>(ySrc, uvSrc, dst, w, h, yStride,
                                                            uvStride, dstStride, coeffs);
  return SDK_SUCCESS;
}

}  // namespace qel::neon::imgproc
