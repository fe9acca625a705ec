/*
 * Entry point of the 8-bit RGB area resize: it passes the image arguments and the address of the
 * three-channel chooser to the shared front.
 */
#include "qel/core/image_front.h"
#include "qel/neon/imgproc/internal/area/resize_area_dispatch_v01.h"
#include "qel/neon/imgproc/resize_area.h"

namespace qel::neon::imgproc::internal_resize_v01 {

int ResizeFront<unsigned char, unsigned char, qel::RGBFormat::RGB, qel::InterpMode::AREA, float, 0,
                qel::NormalizationType::NONE,
                qel::NormalizationType::NONE>::run(const unsigned char* src, unsigned char* dst,
                                                   int srcW, int srcH, int dstW, int dstH,
                                                   int srcStride, int dstStride) {
  // The chooser starts with srcW % dstW and srcH % dstH, so a zero output size must be stopped
  // before it is called.
  return core::resizeFront(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride, 3,
                           &AreaDispatch3::resize);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
