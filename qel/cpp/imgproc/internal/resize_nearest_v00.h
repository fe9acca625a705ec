// Portable nearest-neighbour resize of interleaved three-channel 8-bit images,
// and the coordinate rule that every flexible nearest body shares.
#pragma once

#include "qel/cpp/imgproc/internal/resize_v00.h"

namespace qel::cpp::imgproc::internal_resize_v00 {

// 1 / dstLen in single precision, formed once per call and axis.
inline float nearestReciprocal(int dstLen) { return 1.0f / static_cast<float>(dstLen); }

// Source position of output position i: (i * srcLen) rounded to single
// precision, then times the reciprocal of the output length, then truncated.
// The order is part of the result: rounding can make it one less (or, on very
// long axes, one more) than floor(i * srcLen / dstLen).
inline int nearestSourceIndex(int i, int srcLen, float reciprocal) {
  const float scaled = static_cast<float>(i) * static_cast<float>(srcLen);
  const float position = scaled * reciprocal;
  return static_cast<int>(position);
}

template <>
struct Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false> {
  // Every output pixel copies the source pixel that the coordinate rule names
  // on both axes. Rows are gathered afresh each time. Returns 0.
  static int resize(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                    int dstH, int srcStride, int dstStride);
};

}  // namespace qel::cpp::imgproc::internal_resize_v00
