// The three-channel area-coefficient engine: a separable two-tap resize whose
// taps and weights follow the area rule. An output pixel takes the source
// pixel under its cell and, where the cell ends inside the next source pixel,
// a share of that pixel; weights are in 1/128 and each pass rounds with
// (... + 64) >> 7, horizontally first.
//
// The engine is the three-channel instance of the flexible-ratio resize class
// shared with the bilinear engine, with the area rule as its coefficient
// policy. resizeInternal tells the direction of each axis, resizeDispatch picks
// a windowed body (N = max(ceil(srcW / dstW), 2) <= 16 and srcW >= 16 * N) or
// the generic body, and resizeInternalMeta<..., false, 0> is the generic body
// (height not enlarged, or height enlarged with a two-row cache). The windowed
// instances write the generic body's bytes, gathering their taps from source
// windows: those with the height kept or reduced blend two freshly resampled
// source rows per output row, those with the height enlarged keep the last two
// resampled source rows in a two-slot row cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/area/resize_area_window_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_flex_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// The coefficient policies of the three-channel engine.
template <>
struct ResizeBilinearMantle<ResizeBilinearFlex<unsigned char, 3, 1, 0, false>> {
  using Flex = ResizeBilinearFlex<unsigned char, 3, 1, 0, false>;

  // The area rule, for one axis of source length S and output length D, in
  // single precision: scale = S / D, inv = 1 / scale; for output i,
  // s = floor(i * scale), index = s clamped to [0, S - 1],
  // f = max((i + 1) - (s + 1) * inv, 0) with one fused multiply-subtract, and
  // weight = trunc(128 * (1 - f)) for the tap at index; the next source pixel
  // (clamped) gets 128 - weight.
  struct AreaCoefficients {};
};

using AreaCoefficients =
    ResizeBilinearMantle<ResizeBilinearFlex<unsigned char, 3, 1, 0, false>>::AreaCoefficients;

template <>
struct ResizeBilinearFlex<unsigned char, 3, 1, 0, false> {
  static constexpr int kMinWindowBlocks = 2;

  template <typename Coefficients>
  static void resizeInternal(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                             int dstW, int dstH, int srcStride, int dstStride);

  template <typename Coefficients, bool upscaleX, bool upscaleY>
  static void resizeDispatch(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                             int dstW, int dstH, int srcStride, int dstStride);

  template <typename Coefficients, bool upscaleX, bool upscaleY, bool windowGather,
            int windowBlocks>
  static void resizeInternalMeta(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                                 int dstW, int dstH, int srcStride, int dstStride);

 private:
  using Body = void (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

  template <typename Coefficients, bool upscaleX, bool upscaleY, size_t... I>
  static constexpr std::array<Body, sizeof...(I)> windowedBodies(std::index_sequence<I...>) {
    return {{&resizeInternalMeta<Coefficients, upscaleX, upscaleY, true,
                                 static_cast<int>(I) + kMinWindowBlocks>...}};
  }
};

// The generic bodies: upscaleY false blends two source rows directly for each
// output row, upscaleY true keeps the two most recently resampled source rows
// in a cache. upscaleX changes nothing.
template <>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternalMeta<
    AreaCoefficients, false, false, false, 0>(const unsigned char* src, unsigned char* dst,
                                              int srcW, int srcH, int dstW, int dstH, int srcStride,
                                              int dstStride);
template <>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternalMeta<
    AreaCoefficients, true, false, false, 0>(const unsigned char* src, unsigned char* dst, int srcW,
                                             int srcH, int dstW, int dstH, int srcStride,
                                             int dstStride);
template <>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternalMeta<
    AreaCoefficients, false, true, false, 0>(const unsigned char* src, unsigned char* dst, int srcW,
                                             int srcH, int dstW, int dstH, int srcStride,
                                             int dstStride);
template <>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternalMeta<
    AreaCoefficients, true, true, false, 0>(const unsigned char* src, unsigned char* dst, int srcW,
                                            int srcH, int dstW, int dstH, int srcStride,
                                            int dstStride);

// Height enlarged: the two most recently resampled source rows stay in a
// two-slot row cache, refilled and blended in one walk over the columns
// (resize_area_window_enlarge_v01.cpp).
template <int N>
struct AreaWindowEnlargeHeight {
  static void run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                  int srcStride, int dstStride);
};

// Windowed body N (2..16): the generic body's bytes.
template <typename Coefficients, bool upscaleX, bool upscaleY, bool windowGather, int windowBlocks>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternalMeta(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  static_assert(
      windowGather && windowBlocks >= kMinWindowBlocks && windowBlocks <= kMaxWindowBlocks,
      "windowed bodies exist for N = 2..16");
  if constexpr (upscaleY) {
    AreaWindowEnlargeHeight<windowBlocks>::run(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                               dstStride);
  } else {
    AreaWindowKeepHeight<windowBlocks>::run(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                            dstStride);
  }
}

template <typename Coefficients, bool upscaleX, bool upscaleY>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeDispatch(const unsigned char* src,
                                                                       unsigned char* dst, int srcW,
                                                                       int srcH, int dstW, int dstH,
                                                                       int srcStride,
                                                                       int dstStride) {
  static constexpr std::array<Body, kMaxWindowBlocks - kMinWindowBlocks + 1> kWindowed =
      windowedBodies<Coefficients, upscaleX, upscaleY>(
          std::make_index_sequence<kMaxWindowBlocks - kMinWindowBlocks + 1>{});
  const int n = core::genericBodiesForced() ? 0 : flexWindowBlocks(srcW, dstW);
  if (n >= kMinWindowBlocks) {
    kWindowed[static_cast<size_t>(n - kMinWindowBlocks)](src, dst, srcW, srcH, dstW, dstH,
                                                         srcStride, dstStride);
  } else {
    resizeInternalMeta<Coefficients, upscaleX, upscaleY, false, 0>(src, dst, srcW, srcH, dstW, dstH,
                                                                   srcStride, dstStride);
  }
}

template <typename Coefficients>
void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternal(const unsigned char* src,
                                                                       unsigned char* dst, int srcW,
                                                                       int srcH, int dstW, int dstH,
                                                                       int srcStride,
                                                                       int dstStride) {
  const bool upscaleX = axisEnlarged(srcW, dstW);
  const bool upscaleY = axisEnlarged(srcH, dstH);
  if (upscaleX) {
    if (upscaleY) {
      resizeDispatch<Coefficients, true, true>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                               dstStride);
    } else {
      resizeDispatch<Coefficients, true, false>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                dstStride);
    }
  } else if (upscaleY) {
    resizeDispatch<Coefficients, false, true>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                              dstStride);
  } else {
    resizeDispatch<Coefficients, false, false>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                               dstStride);
  }
}

extern template void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternal<
    AreaCoefficients>(const unsigned char*, unsigned char*, int, int, int, int, int, int);

}  // namespace qel::neon::imgproc::internal_resize_v01
