// The area mode of the resize entry point: three-channel (RGB order) 8-bit
// images.
//
// The shared front steps (null and size checks, stride normalisation, the
// equal-size copy, the scratch copy of a source that the destination
// overlaps), then the area chooser, which picks nearest-neighbour enlargement
// by whole factors, the area-coefficient engine for other enlargements,
// averaging for reductions by whole factors, true-area reduction for other
// reductions, or the portable area resize when one side shrinks while the
// other grows more than sixteen-fold.
#pragma once

#include "qel/neon/imgproc/internal/common/resize_front_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <>
struct ResizeFront<unsigned char, unsigned char, qel::RGBFormat::RGB, qel::InterpMode::AREA, float,
                   0, qel::NormalizationType::NONE, qel::NormalizationType::NONE> {
  static int run(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                 int dstH, int srcStride, int dstStride);
};

}  // namespace qel::neon::imgproc::internal_resize_v01
