// The bilinear ratio selector of four-channel and one-channel images. A ratio
// that both axes share exactly and that has a dedicated kernel goes to it
// (tested in the order of classifyBilinearRatio: reductions from the largest
// factor, the 3:2 reduction, then enlargements from the smallest); every other
// pair of sizes goes to the flexible-ratio engine. Each dedicated kernel
// writes the engine's bytes for its ratio.
#pragma once

#include <cstdint>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_engine_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_enlarge_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_shrink_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// The exact ratio that a pair of sizes has on both axes, if any.
enum class BilinearRatio {
  kShrink4,
  kShrink3,
  kShrink2,
  kTwoThirds,
  kEnlarge2,
  kEnlarge3,
  kEnlarge4,
  kFlexible,
};

inline BilinearRatio classifyBilinearRatio(int srcW, int srcH, int dstW, int dstH) {
  const int64_t sw = srcW, sh = srcH, dw = dstW, dh = dstH;
  if (sw == 4 * dw && sh == 4 * dh) return BilinearRatio::kShrink4;
  if (sw == 3 * dw && sh == 3 * dh) return BilinearRatio::kShrink3;
  if (sw == 2 * dw && sh == 2 * dh) return BilinearRatio::kShrink2;
  if (3 * dw == 2 * sw && 3 * dh == 2 * sh) return BilinearRatio::kTwoThirds;
  if (dw == 2 * sw && dh == 2 * sh) return BilinearRatio::kEnlarge2;
  if (dw == 3 * sw && dh == 3 * sh) return BilinearRatio::kEnlarge3;
  if (dw == 4 * sw && dh == 4 * sh) return BilinearRatio::kEnlarge4;
  return BilinearRatio::kFlexible;
}

template <typename T, int Channels, int A, qel::InterpMode Mode, int Zero, bool Flag>
struct Resize_v01;

template <int Channels>
struct BilinearSelector {
  template <int Num, int Den>
  using Scale = ResizeBilinearScale<unsigned char, Channels, 1, 0, false, Num, Den>;
  template <int Factor>
  using ShrinkTraits = ResizeBilinearShrinkPowerOf2Traits<unsigned char, Channels, 1, Factor>;
  template <int Factor>
  using ShrinkPowerOf2 = ResizeBilinearShrinkPowerOf2<0, false, ShrinkTraits<Factor>>;

  // Sizes at least 1, positive strides, separate buffers. Returns 0.
  static int resize(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                    int srcStride, int dstStride) {
    switch (classifyBilinearRatio(srcW, srcH, dstW, dstH)) {
      case BilinearRatio::kShrink4:
        return ShrinkPowerOf2<4>::resize(src, dst, dstW, dstH, srcStride, dstStride);
      case BilinearRatio::kShrink3:
        CentreSampleShrink<Channels>::resize(src, dst, dstW, dstH, srcStride, dstStride);
        return 0;
      case BilinearRatio::kShrink2:
        return ShrinkPowerOf2<2>::resize(src, dst, dstW, dstH, srcStride, dstStride);
      case BilinearRatio::kTwoThirds:
        return Scale<2, 3>::resize(src, dst, dstW, dstH, srcStride, dstStride);
      case BilinearRatio::kEnlarge2:
        return Scale<2, 1>::resize(src, dst, dstW, dstH, srcStride, dstStride);
      case BilinearRatio::kEnlarge3:
        return Scale<3, 1>::resize(src, dst, dstW, dstH, srcStride, dstStride);
      case BilinearRatio::kEnlarge4:
        return Scale<4, 1>::resize(src, dst, dstW, dstH, srcStride, dstStride);
      case BilinearRatio::kFlexible:
        break;
    }
    ResizeBilinearFlex<unsigned char, Channels, 1, 0, false>::template resizeInternal<
        BilinearCoeffs>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
    return 0;
  }
};

template <>
struct Resize_v01<unsigned char, 4, 1, qel::InterpMode::BILINEAR, 0, false>
    : BilinearSelector<4> {};

template <>
struct Resize_v01<unsigned char, 1, 1, qel::InterpMode::BILINEAR, 0, false>
    : BilinearSelector<1> {};

}  // namespace qel::neon::imgproc::internal_resize_v01
