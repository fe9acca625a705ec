// The windowed bodies of the bilinear engine, one class template per family,
// one instance per window size N = 2..16 (N blocks of 16 source pixels). The
// dispatcher sends a body only resizes with max(ceil(srcW / dstW), 2) = N and
// srcW >= 16 * N; for those it must write exactly the bytes of the generic
// body. Each family is defined, and its instances compiled, in its own .cpp
// file; a family without its own gather yet runs the generic body.
#pragma once

#include <cstdint>

namespace qel::neon::imgproc::internal_resize_v01 {

// Four channels, height kept or reduced.
template <int N>
struct BilinearWindowRgbaKeepHeight {
  static void run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                  int srcStride, int dstStride);
};

// Four channels, height enlarged (two-row cache).
template <int N>
struct BilinearWindowRgbaEnlargeHeight {
  static void run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                  int srcStride, int dstStride);
};

// One channel, both vertical directions.
template <bool UpscaleY, int N>
struct BilinearWindowGray {
  static void run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                  int srcStride, int dstStride);
};

// The family that serves a channel count and vertical direction.
template <int Channels, bool UpscaleY, int N>
struct BilinearWindowFamily;
template <int N>
struct BilinearWindowFamily<4, false, N> : BilinearWindowRgbaKeepHeight<N> {};
template <int N>
struct BilinearWindowFamily<4, true, N> : BilinearWindowRgbaEnlargeHeight<N> {};
template <bool UpscaleY, int N>
struct BilinearWindowFamily<1, UpscaleY, N> : BilinearWindowGray<UpscaleY, N> {};

}  // namespace qel::neon::imgproc::internal_resize_v01
