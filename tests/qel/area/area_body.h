// Three-channel kernel bodies on test images: the signature of a body without
// a result, in the argument order of the resize kernels; run(), the shared
// runner for that signature; and bodyOn(), the same as a callable over
// table cases.
#pragma once

#include <gtest/gtest.h>

#include "qel/neon/imgproc/resize.h"
#include "support/body_parity.h"

namespace area_test {

using vrel_test::TestImage;

using Body = void (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

inline TestImage run(Body body, const TestImage& src, int dstW, int dstH, int dstStride = 0) {
  return vrel_test::runResize(body, src, dstW, dstH, dstStride);
}

// The callable for vrel_test::sameOutputs that runs `body` on `source(case)`
// into a destination of the case's size, each row followed by `padding`
// bytes of padding.
template <typename Source>
auto bodyOn(Body body, Source source, int padding = 0) {
  return [body, source, padding](const auto& c) {
    return run(body, source(c), c.dstW, c.dstH, c.dstW * 3 + padding);
  };
}

// The public three-channel area resize.
inline int areaFront(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                     int dstH, int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBFormat::RGB,
                                        qel::InterpMode::AREA, float, 0,
                                        qel::NormalizationType::NONE, qel::NormalizationType::NONE>(
      src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

}  // namespace area_test
