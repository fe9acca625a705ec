// The bicubic mode of the resize entry point (resize.h): one-channel 8-bit
// images, reached as
//   resize_v01<unsigned char, unsigned char, qel::InterpMode::BICUBIC, float, 0,
//              qel::NormalizationType::NONE, qel::NormalizationType::NONE>(...)
//
// Shared front steps (null and size checks, stride normalisation, the
// equal-size copy, the scratch copy of a source that the destination
// overlaps), then the body: the vector body when all four sizes are at least
// 8, the portable body otherwise. The two bodies compute their coefficients
// with different single-precision sequences, so in rare pixels their results
// differ by one; which one runs depends on the sizes alone (and on the switch
// that forces generic bodies, which picks the portable body).
#pragma once

#include <cstdint>

#include "SdkStatus.h"
#include "qel/core/dispatch_control.h"
#include "qel/core/image_front.h"
#include "qel/cpp/imgproc/internal/resize_bicubic_v01.h"
#include "qel/neon/imgproc/internal/bicubic/resize_bicubic_v01.h"
#include "qel/neon/imgproc/internal/common/resize_front_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// Smallest size on every axis for the vector body (its 8x8 blocks).
constexpr int kBicubicVectorMinSize = 8;

inline bool bicubicVectorBodyFits(int srcW, int srcH, int dstW, int dstH) {
  return srcW >= kBicubicVectorMinSize && srcH >= kBicubicVectorMinSize &&
         dstW >= kBicubicVectorMinSize && dstH >= kBicubicVectorMinSize;
}

// Resamples between different sizes; strides positive. Returns 0.
inline int resizeBicubicBody(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                             int dstW, int dstH, int srcStride, int dstStride) {
  if (bicubicVectorBodyFits(srcW, srcH, dstW, dstH) && !core::genericBodiesForced()) {
    const float scaleX = static_cast<float>(srcW) / static_cast<float>(dstW);
    const float scaleY = static_cast<float>(srcH) / static_cast<float>(dstH);
    ResizeBicubicUniversal<unsigned char, 1, 1, 0>::resizeImplementation(
        src, dst, srcW, srcH, srcStride, dstW, dstH, dstStride, scaleX, scaleY);
  } else {
    cpp::imgproc::internal_resize_v01::Resize_v01<unsigned char, 1, 1, qel::InterpMode::BICUBIC, 0,
                                                  false>::resizeBicubic(src, srcW, srcH, srcStride,
                                                                        dst, dstW, dstH,
                                                                        dstStride);
  }
  return SDK_SUCCESS;
}

// Whether a stride (0: packed, negative: bottom-up) holds a row of `width`.
inline bool bicubicStrideHoldsRow(int stride, int width) {
  const int64_t magnitude = stride < 0 ? -static_cast<int64_t>(stride) : stride;
  return stride == 0 || magnitude >= width;
}

// The whole one-channel bicubic front. A stride shorter than its row is
// refused on every path, not only for equal sizes: the bodies and the overlap
// copy address (height - 1) * stride + width bytes, beyond the
// height * stride bytes that such a stride describes.
inline int resizeBicubicFront(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                              int dstW, int dstH, int srcStride, int dstStride) {
  if (!bicubicStrideHoldsRow(srcStride, srcW) || !bicubicStrideHoldsRow(dstStride, dstW)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  return core::resizeFront(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride, 1,
                           resizeBicubicBody);
}

template <>
struct ResizeFront<unsigned char, unsigned char, OneChannel::GRAY, qel::InterpMode::BICUBIC, float,
                   0, qel::NormalizationType::NONE, qel::NormalizationType::NONE> {
  static int run(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                 int dstH, int srcStride, int dstStride) {
    return resizeBicubicFront(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
