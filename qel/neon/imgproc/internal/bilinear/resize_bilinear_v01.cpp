// The bilinear fronts of the resize entry point.
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"

#include "qel/core/image_front.h"
#include "qel/neon/imgproc/resize_bilinear.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

using Normalization = qel::NormalizationType;

// The channel count is a template argument, so each front gets its own selector instance, while
// the exact ratio is worked out from the sizes on every call: 640x480 to 320x240 takes the 2:1
// kernel, 640x480 to 320x241 the flexible engine.
template <int Channels>
int runBilinearFront(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                     int dstH, int srcStride, int dstStride) {
  // Channels goes in twice, as a number and inside the selector's type, and the two must agree.
  // The selector itself tests no size, stride or pointer, so its preconditions must hold by the
  // time it is called.
  return core::resizeFront(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride, Channels,
                           BilinearSelector<Channels>::resize);
}

}  // namespace

// Alpha is interpolated like the colour bytes, without premultiplication.
int ResizeFront<unsigned char, unsigned char, qel::RGBAFormat::RGBA, qel::InterpMode::BILINEAR,
                float, 0, Normalization::NONE, Normalization::NONE>::run(const unsigned char* src,
                                                                         unsigned char* dst,
                                                                         int srcW, int srcH,
                                                                         int dstW, int dstH,
                                                                         int srcStride,
                                                                         int dstStride) {
  return runBilinearFront<4>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// Strides count bytes, so with one channel a stride above the width means padded rows.
int ResizeFront<unsigned char, unsigned char, OneChannel::GRAY, qel::InterpMode::BILINEAR, float,
                0, Normalization::NONE, Normalization::NONE>::run(const unsigned char* src,
                                                                  unsigned char* dst, int srcW,
                                                                  int srcH, int dstW, int dstH,
                                                                  int srcStride, int dstStride) {
  // The signature does not carry the channel count, so a wrong number here would still compile.
  return runBilinearFront<1>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
