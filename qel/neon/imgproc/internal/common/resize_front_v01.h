// The per-mode front of the resize entry point. `resize_v01` (resize.h)
// forwards every call to ResizeFront<...>::run; each interpolation mode's
// header specialises ResizeFront for the pixel order and mode it serves.
//
// A mode header provides, in namespace qel::neon::imgproc::internal_resize_v01:
//
//   template <>
//   struct ResizeFront<unsigned char, unsigned char, <pixel order>, qel::InterpMode::<MODE>,
//                      float, 0, qel::NormalizationType::NONE, qel::NormalizationType::NONE> {
//     static int run(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
//                    int dstW, int dstH, int srcStride, int dstStride);
//   };
//
// where <pixel order> is qel::RGBAFormat::RGBA (four channels),
// qel::RGBFormat::RGB (three channels) or OneChannel::GRAY (one channel: the
// public entry takes no pixel order for it).
#pragma once

#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// Pixel-order placeholder of the one-channel modes, which have no pixel order.
enum class OneChannel : int { GRAY = 0 };

// Left undefined: a combination that no mode header specialises does not
// compile.
template <typename SrcT, typename DstT, auto Format, qel::InterpMode Mode, typename F, int Zero,
          qel::NormalizationType In, qel::NormalizationType Out>
struct ResizeFront;

}  // namespace qel::neon::imgproc::internal_resize_v01
