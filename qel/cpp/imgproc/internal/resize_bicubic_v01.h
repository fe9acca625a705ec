// Bicubic resize of one-channel 8-bit images, portable body.
//
// Same filter as the vector body (Keys' cubic, a = -0.75, four taps per axis,
// half-pixel centres, replicated edges, Q11 weights and the same integer
// stage), but its coefficients come from a different single-precision
// sequence, so for a few fractions a weight differs by one. Any size from 1
// works; strides are positive and nothing is checked here.
#pragma once

#include <cstdint>

#include "qel/qel_types.h"

namespace qel::cpp::imgproc::internal_resize_v01 {

template <typename T, int Channels, int Planes, qel::InterpMode Mode, int Zero, bool Flag>
struct Resize_v01;

// One axis of the coefficient table: per output index the floor of the mapped
// source coordinate and four Q11 weights for taps -1, 0, +1, +2.
struct BicubicAxisEntry {
  int32_t index;
  int16_t weights[4];
};

template <>
struct Resize_v01<unsigned char, 1, 1, qel::InterpMode::BICUBIC, 0, false> {
  static void resizeBicubic(const unsigned char* src, int srcW, int srcH, int srcStride,
                            unsigned char* dst, int dstW, int dstH, int dstStride);

  // Fills `indices` and `weights` (four per entry) for the `dstSize` outputs
  // of an axis that maps `srcSize` samples.
  static void computeAxisCoefficients(int srcSize, int dstSize, int32_t* indices,
                                      int16_t* weights);

  // The entry of output index i, with r = 1 / dstSize.
  static BicubicAxisEntry axisEntry(int i, float srcSize, float r);
};

}  // namespace qel::cpp::imgproc::internal_resize_v01
