// True-area resize of interleaved three-channel 8-bit images for any ratio
// with a shrinking axis: each output pixel is the mean of the source area its
// footprint covers, whole pixels counted fully and partly covered ones by
// their Q15 fraction, scaled by a Q28 reciprocal of the footprint area.
//
// resizeInternal<false, 0> is the generic body. The windowed instances
// resizeInternal<true, N> (N = 1..15) are chosen by resizeScaleXDispatch<true>
// for N = max(ceil(srcW / dstW), 2) when srcW >= 16 * N; they share the
// generic body's tables and arithmetic and write its bytes.
#pragma once

#include "qel/core/dispatch_control.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <typename T, int Channels, int Planes, int Zero, bool Flag>
struct TrueResizeAreaGeneral;

template <>
struct TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false> {
  static constexpr int kWindowedBodies = 15;

  template <bool windowGather>
  static void resizeScaleXDispatch(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                                   int dstW, int dstH, int srcStride, int dstStride);

  template <bool windowGather, int windowBlocks>
  static void resizeInternal(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                             int dstW, int dstH, int srcStride, int dstStride);
};

// The generic body.
template <>
void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeInternal<false, 0>(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride);

// Always the generic body.
template <>
void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeScaleXDispatch<false>(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride);

// N = max(ceil(srcW / dstW), 2) in single precision. N >= 16 writes nothing
// (no instance exists for it); srcW < 16 * N, or forced generic bodies, give
// the generic body; otherwise instance N.
template <>
void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeScaleXDispatch<true>(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride);

// Windowed instance N: the same result as the generic body, which it runs.
template <bool windowGather, int windowBlocks>
void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeInternal(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  static_assert(windowGather && windowBlocks >= 1 && windowBlocks <= kWindowedBodies,
                "windowed instances exist for N = 1..15");
  resizeInternal<false, 0>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
