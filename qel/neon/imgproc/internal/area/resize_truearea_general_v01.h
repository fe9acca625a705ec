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

// N = max(ceil(srcW / dstW), 2) in single precision. The windowed instance
// for N when N <= 15 and srcW >= 16 * N (formed in 64 bits) and the generic
// bodies are not forced; the generic body otherwise, N >= 16 included.
template <>
void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeScaleXDispatch<true>(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride);

// The windowed instances N = 1..15 (resize_truearea_window_body_v01.cpp):
// for srcW >= 16 * N and N >= srcW / dstW they write the generic body's bytes,
// gathering the taps of eight output columns at a time from windows of
// 16 * ceil(N / 2) source pixels; a row narrower than a window runs the
// generic body. Instances 2K - 1 and 2K are the same body. Instances 1 and 2
// compute the width ratios in (1, 2] that trueAreaNearServes accepts by the
// body of resize_truearea_near_v01.h, which writes the same bytes.
// QEL_TRUEAREA_FOR_EACH_WINDOWED(M) expands M(N) for every instance.
#define QEL_TRUEAREA_FOR_EACH_WINDOWED(M) \
  M(1) M(2) M(3) M(4) M(5) M(6) M(7) M(8) M(9) M(10) M(11) M(12) M(13) M(14) M(15)
#define QEL_TRUEAREA_DECLARE_WINDOWED(N)                                                    \
  extern template void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeInternal< \
      true, N>(const unsigned char*, unsigned char*, int, int, int, int, int, int);
QEL_TRUEAREA_FOR_EACH_WINDOWED(QEL_TRUEAREA_DECLARE_WINDOWED)
#undef QEL_TRUEAREA_DECLARE_WINDOWED

}  // namespace qel::neon::imgproc::internal_resize_v01
