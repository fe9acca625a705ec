// The bilinear mode of the resize entry point: four-channel (RGBA order) and
// one-channel 8-bit images.
//
// Both fronts run the shared front steps (null and size checks, stride
// normalisation, the equal-size copy, the scratch copy of a source that the
// destination overlaps), then resample: a ratio that both axes share exactly
// and that has a dedicated kernel (whole-factor and 3:2 reductions, whole-factor
// enlargements) goes to it, every other ratio to the flexible-ratio engine. The
// dedicated kernels write the same bytes as the engine.
#pragma once

#include "qel/neon/imgproc/internal/common/resize_front_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <>
struct ResizeFront<unsigned char, unsigned char, qel::RGBAFormat::RGBA, qel::InterpMode::BILINEAR,
                   float, 0, qel::NormalizationType::NONE, qel::NormalizationType::NONE> {
  static int run(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                 int dstH, int srcStride, int dstStride);
};

template <>
struct ResizeFront<unsigned char, unsigned char, OneChannel::GRAY, qel::InterpMode::BILINEAR,
                   float, 0, qel::NormalizationType::NONE, qel::NormalizationType::NONE> {
  static int run(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                 int dstH, int srcStride, int dstStride);
};

}  // namespace qel::neon::imgproc::internal_resize_v01
