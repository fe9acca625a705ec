// The public resize entry point of the vector kernel library.
//
//   Four channels:  resize_v01<uchar, uchar, qel::RGBAFormat::RGBA, qel::InterpMode::BILINEAR,
//                              float, 0, NONE, NONE>(src, dst, srcW, srcH, dstW, dstH,
//                                                    srcStride, dstStride)
//   Three channels: resize_v01<uchar, uchar, qel::RGBFormat::RGB, qel::InterpMode::AREA, ...>
//   One channel:    resize_v01<uchar, uchar, qel::InterpMode::BILINEAR or BICUBIC, float, 0,
//                              NONE, NONE>(...)   (no pixel order)
//
// Strides are in bytes; 0 means packed rows, a negative stride a bottom-up
// image. Returns 0, or 769 for a null pointer, a size of 0 or less, a stride
// shorter than a row (for every pair of sizes, not only equal ones), a row
// longer than INT_MAX bytes or a stride of INT_MIN. Each mode lives in its own
// header, which specialises internal_resize_v01::ResizeFront (see
// internal/resize_front_v01.h).
#pragma once

#include "qel/neon/imgproc/internal/common/resize_front_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc {

// Images with a pixel order (three or four interleaved channels).
template <typename SrcT, typename DstT, auto Format, qel::InterpMode Mode, typename F, int Zero,
          qel::NormalizationType In, qel::NormalizationType Out>
int resize_v01(const SrcT* src, DstT* dst, int srcW, int srcH, int dstW, int dstH, int srcStride,
               int dstStride) {
  return internal_resize_v01::ResizeFront<SrcT, DstT, Format, Mode, F, Zero, In, Out>::run(
      src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// One-channel images: no pixel order.
template <typename SrcT, typename DstT, qel::InterpMode Mode, typename F, int Zero,
          qel::NormalizationType In, qel::NormalizationType Out>
int resize_v01(const SrcT* src, DstT* dst, int srcW, int srcH, int dstW, int dstH, int srcStride,
               int dstStride) {
  return internal_resize_v01::ResizeFront<SrcT, DstT, internal_resize_v01::OneChannel::GRAY, Mode,
                                          F, Zero, In, Out>::run(src, dst, srcW, srcH, dstW, dstH,
                                                                 srcStride, dstStride);
}

}  // namespace qel::neon::imgproc

// The modes. Each header specialises ResizeFront for what it serves.
#include "qel/neon/imgproc/resize_bilinear.h"
#include "qel/neon/imgproc/resize_area.h"
#include "qel/neon/imgproc/resize_bicubic.h"
