// The flexible-ratio bilinear engine for four-channel and one-channel images:
// the entry tells the direction of each axis, the dispatcher picks a windowed
// body by the window size or the generic body, and the bodies resample.
// The switch of qel/core/dispatch_control.h makes the dispatcher always pick
// the generic body.
//
// The engine is ResizeBilinearFlex itself for unsigned char with 4 or 1
// channel(s), so that every body, windowed instances included, is a static
// member of ResizeBilinearFlex<unsigned char, 4, 1, 0, false> or
// ResizeBilinearFlex<unsigned char, 1, 1, 0, false> and leaves the library
// under that name. The three-channel instance is the area-coefficient engine,
// a full specialisation of its own (resize_area_coefficients_v01.h).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_coefficients_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_flex_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <int Channels>
struct ResizeBilinearFlex<unsigned char, Channels, 1, 0, false> {
  static_assert(Channels == 4 || Channels == 1, "the bilinear engine serves 4 and 1 channel(s)");

  using Body = void (*)(const uint8_t*, uint8_t*, int, int, int, int, int, int);

  template <typename Coeff>
  static void resizeInternal(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                             int dstH, int srcStride, int dstStride) {
    const bool upscaleX = axisEnlarged(srcW, dstW);
    const bool upscaleY = axisEnlarged(srcH, dstH);
    if (upscaleX) {
      upscaleY ? resizeDispatch<Coeff, true, true>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                   dstStride)
               : resizeDispatch<Coeff, true, false>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                    dstStride);
    } else {
      upscaleY ? resizeDispatch<Coeff, false, true>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                    dstStride)
               : resizeDispatch<Coeff, false, false>(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                     dstStride);
    }
  }

  template <typename Coeff, bool upscaleX, bool upscaleY>
  static void resizeDispatch(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                             int dstH, int srcStride, int dstStride) {
    const int n = core::genericBodiesForced() ? 0 : flexWindowBlocks(srcW, dstW);
    const Body body = n == 0 ? &resizeInternalMeta<Coeff, upscaleX, upscaleY, false, 0>
                             : windowedBodies<Coeff, upscaleX, upscaleY>()[n - 2];
    body(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }

  // The generic body (windowGather false, windowBlocks 0) or the windowed body
  // for N = windowBlocks. upscaleX changes nothing; upscaleY picks the body
  // with the row cache.
  template <typename Coeff, bool upscaleX, bool upscaleY, bool windowGather, int windowBlocks>
  static void resizeInternalMeta(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                                 int dstH, int srcStride, int dstStride) {
    static_assert(std::is_same_v<Coeff, BilinearCoeffs>, "bilinear coefficients only");
    if constexpr (!windowGather) {
      static_assert(windowBlocks == 0, "the generic body has no window");
      if constexpr (upscaleY) {
        BilinearGenericBody<Channels>::enlargeHeight(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                     dstStride);
      } else {
        BilinearGenericBody<Channels>::keepHeight(src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                  dstStride);
      }
    } else {
      static_assert(windowBlocks >= 2 && windowBlocks <= kMaxWindowBlocks, "N = 2..16");
      BilinearWindowFamily<Channels, upscaleY, windowBlocks>::run(src, dst, srcW, srcH, dstW,
                                                                  dstH, srcStride, dstStride);
    }
  }

 private:
  // The windowed bodies for N = 2..16, indexed by N - 2.
  template <typename Coeff, bool upscaleX, bool upscaleY>
  static const Body* windowedBodies() {
    return windowedBodies<Coeff, upscaleX, upscaleY>(
        std::make_integer_sequence<int, kMaxWindowBlocks - 1>());
  }
  template <typename Coeff, bool upscaleX, bool upscaleY, int... I>
  static const Body* windowedBodies(std::integer_sequence<int, I...>) {
    static constexpr Body kBodies[] = {
        &resizeInternalMeta<Coeff, upscaleX, upscaleY, true, I + 2>...};
    return kBodies;
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
