// The bilinear fronts of the resize entry point for one and four channels,
// and resized(), which runs one on a test image into a fresh destination with
// padded rows and guard bytes.
#pragma once

#include <cstdint>

#include "qel/neon/imgproc/resize.h"
#include "support/test_image.h"

namespace bilinear_test {

using vrel_test::TestImage;
using Normalization = qel::NormalizationType;

inline int resizeRgba(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                      int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBAFormat::RGBA,
                                        qel::InterpMode::BILINEAR, float, 0, Normalization::NONE,
                                        Normalization::NONE>(src, dst, srcW, srcH, dstW, dstH,
                                                             srcStride, dstStride);
}

inline int resizeGray(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                      int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::InterpMode::BILINEAR,
                                        float, 0, Normalization::NONE, Normalization::NONE>(
      src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

inline int resizeFront(int channels, const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                       int dstH, int srcStride, int dstStride) {
  return channels == 4 ? resizeRgba(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride)
                       : resizeGray(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// Resizes `src` into a fresh destination image (padded rows with guards).
inline TestImage resized(const TestImage& src, int dstW, int dstH, int dstPadding = 3) {
  TestImage dst(dstW, dstH, src.channels(), dstW * src.channels() + dstPadding);
  resizeFront(src.channels(), src.data(), dst.data(), src.width(), src.height(), dstW, dstH,
              src.stride(), dst.stride());
  return dst;
}

}  // namespace bilinear_test
