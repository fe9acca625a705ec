// Bicubic resize of one-channel 8-bit images, vector body.
//
// Cubic convolution (Keys, a = -0.75) on four taps per axis, half-pixel
// centres, replicated edges, Q11 weights. Output rows are produced in batches
// of 8: a vertical pass turns every source column into 8 bytes (the 8 rows of
// the batch), then a horizontal pass combines those columns into 8x8 blocks
// that are transposed and stored. The last batch and the last column blocks
// start 8 before the end, so they may recompute a few pixels with the same
// result; all four sizes must therefore be at least 8.
//
// Strides are positive and nothing is checked here; the resize front does that.
#pragma once

#include <array>
#include <cstdint>

namespace qel::neon::imgproc::internal_resize_v01 {

template <typename T, int Channels, int Planes, int Zero>
struct ResizeBicubicUniversal;

// Where one output index lands in the source: the floor of the mapped
// coordinate and the fraction above it.
struct BicubicSourcePosition {
  int32_t index;
  float frac;
};

template <>
struct ResizeBicubicUniversal<unsigned char, 1, 1, 0> {
  static constexpr int kBlock = 8;

  // The resize. `scaleX` and `scaleY` are srcW / dstW and srcH / dstH as single
  // precision divisions. Every size must be at least 8.
  static void resizeImplementation(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                                   int srcStride, int dstW, int dstH, int dstStride, float scaleX,
                                   float scaleY);

  // One batch of 8 output rows starting at `firstRow`. `columnWeights` and
  // `columnTaps` hold four Q11 weights and four clamped source columns per
  // output column; `columns` is the intermediate of 8 bytes per source column.
  static void resizeImplementationRows(const unsigned char* src, unsigned char* dst, int srcW,
                                       int srcH, int srcStride, int dstW, int dstStride,
                                       float scaleY, int firstRow, const int16_t* columnWeights,
                                       const int32_t* columnTaps, unsigned char* columns);

  // Source position of output index i: fused((i + 0.5) * scale - 0.5), split
  // into floor and fraction.
  static BicubicSourcePosition sourcePosition(int i, float scale);

  // The four Q11 weights of taps -1, 0, +1, +2 for a fraction in [0, 1].
  static std::array<int16_t, 4> calculateInterpolatedCoeffs(const float frac);

 private:
  static void verticalPass(const unsigned char* const rows[kBlock][4],
                           const int16_t weights[kBlock][4], int srcW, unsigned char* columns);
  static void horizontalPass(const unsigned char* columns, const int16_t* columnWeights,
                             const int32_t* columnTaps, int dstW, unsigned char* dst,
                             int dstStride);
};

}  // namespace qel::neon::imgproc::internal_resize_v01
