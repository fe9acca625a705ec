// Exact-ratio bilinear reductions, equal on both axes: 4:1, 3:1, 2:1 and to
// two thirds. At these ratios the sampling rule has fixed phases:
//   4:1  taps 4i+1, 4i+2, weight 64   -> (a + b + 1) >> 1
//   3:1  tap 3i+1, weight 128          -> a
//   2:1  taps 2i, 2i+1, weight 64      -> (a + b + 1) >> 1
//   2/3  output 2k: taps 3k, 3k+1, weight 96; output 2k+1: taps 3k+1, 3k+2, weight 32
// applied along each row first and down the columns second, each pass rounded
// to 8 bits, which is what the flexible engine writes for the same sizes.
// Vector steps cover one register of output pixels; the rest of a row goes
// pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

inline uint8_t roundedMean(unsigned a, unsigned b) {
  return static_cast<uint8_t>((a + b + 1) >> 1);
}

// Averages of the tap pairs (first, first + 1) at first = Factor * x + Offset,
// on two source rows, then of the two row results. Factor 2 with offset 0 is
// the 2:1 reduction, factor 4 with offset 1 the 4:1 reduction.
template <int Channels, int Factor, int Offset>
struct PairMeanShrink {
  using Lanes = PixelVectors<Channels>;

  static void resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                     int dstStride) {
    for (int y = 0; y < dstH; ++y) {
      const uint8_t* rowA = src + static_cast<ptrdiff_t>(Factor * y + Offset) * srcStride;
      const uint8_t* rowB = rowA + srcStride;
      uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
      int x = 0;
      for (; x + Lanes::kPixels <= dstW; x += Lanes::kPixels) {
        uint8x16_t a[Factor];
        uint8x16_t b[Factor];
        Lanes::loadStrided(rowA + Channels * Factor * x, a);
        Lanes::loadStrided(rowB + Channels * Factor * x, b);
        const uint8x16_t upper = vrhaddq_u8(a[Offset], a[Offset + 1]);
        const uint8x16_t lower = vrhaddq_u8(b[Offset], b[Offset + 1]);
        vst1q_u8(out + Channels * x, vrhaddq_u8(upper, lower));
      }
      for (; x < dstW; ++x) {
        const int first = Channels * (Factor * x + Offset);
        for (int c = 0; c < Channels; ++c) {
          const int i = first + c;
          out[Channels * x + c] = roundedMean(roundedMean(rowA[i], rowA[i + Channels]),
                                              roundedMean(rowB[i], rowB[i + Channels]));
        }
      }
    }
  }
};

// 3:1: output (x, y) is source pixel (3x + 1, 3y + 1).
template <int Channels>
struct CentreSampleShrink {
  using Lanes = PixelVectors<Channels>;

  static void resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                     int dstStride) {
    for (int y = 0; y < dstH; ++y) {
      const uint8_t* row = src + static_cast<ptrdiff_t>(3 * y + 1) * srcStride;
      uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
      int x = 0;
      for (; x + Lanes::kPixels <= dstW; x += Lanes::kPixels) {
        uint8x16_t v[3];
        Lanes::loadStrided(row + Channels * 3 * x, v);
        vst1q_u8(out + Channels * x, v[1]);
      }
      for (; x < dstW; ++x) {
        for (int c = 0; c < Channels; ++c) out[Channels * x + c] = row[Channels * (3 * x + 1) + c];
      }
    }
  }
};

// The element type and the third number are part of the kernel's named form
// (ResizeBilinearShrinkPowerOf2Traits<unsigned char, 4, 1, 4>); only bytes
// with that number are served.
template <typename T, int Channels, int A, int Factor>
struct ResizeBilinearShrinkPowerOf2Traits {
  static_assert(std::is_same_v<T, unsigned char> && A == 1, "8-bit pixels only");
  static constexpr int kChannels = Channels;
  static constexpr int kFactor = Factor;
};

template <int Zero, bool Flag, typename Traits>
struct ResizeBilinearShrinkPowerOf2 {
  static_assert(Traits::kFactor == 2 || Traits::kFactor == 4, "2:1 and 4:1 reductions");

  // The source is Factor times the destination on both axes.
  static int resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                    int dstStride) {
    constexpr int kOffset = Traits::kFactor == 4 ? 1 : 0;
    PairMeanShrink<Traits::kChannels, Traits::kFactor, kOffset>::resize(src, dst, dstW, dstH,
                                                                       srcStride, dstStride);
    return 0;
  }
};

template <typename T, int Channels, int A, int Zero, bool Flag, int Num, int Den>
struct ResizeBilinearScale;

// Destination two thirds of the source on both axes: source rows 3k, 3k+1,
// 3k+2 give output rows 2k and 2k+1.
template <typename T, int Channels, int A, int Zero, bool Flag>
struct ResizeBilinearScale<T, Channels, A, Zero, Flag, 2, 3> {
  using Lanes = PixelVectors<Channels>;
  static constexpr unsigned kEvenWeight = 96;
  static constexpr unsigned kOddWeight = 32;

  static int resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                    int dstStride) {
    for (int k = 0; 2 * k < dstH; ++k) {
      const uint8_t* rows[3];
      for (int j = 0; j < 3; ++j) rows[j] = src + static_cast<ptrdiff_t>(3 * k + j) * srcStride;
      uint8_t* even = dst + static_cast<ptrdiff_t>(2 * k) * dstStride;
      resizeRowTriple(rows, even, even + dstStride, dstW);
    }
    return 0;
  }

 private:
  static void resizeRowTriple(const uint8_t* const (&rows)[3], uint8_t* even, uint8_t* odd,
                              int dstW) {
    const int groups = dstW / 2;  // dstW is even: 2 outputs per 3 source pixels
    int g = 0;
    for (; g + Lanes::kPixels <= groups; g += Lanes::kPixels) {
      uint8x16_t h[3][2];
      for (int j = 0; j < 3; ++j) {
        uint8x16_t p[3];
        Lanes::loadStrided(rows[j] + Channels * 3 * g, p);
        h[j][0] = blendTaps16(p[0], p[1], kEvenWeight);
        h[j][1] = blendTaps16(p[1], p[2], kOddWeight);
      }
      const uint8x16_t upper[2] = {blendTaps16(h[0][0], h[1][0], kEvenWeight),
                                   blendTaps16(h[0][1], h[1][1], kEvenWeight)};
      const uint8x16_t lower[2] = {blendTaps16(h[1][0], h[2][0], kOddWeight),
                                   blendTaps16(h[1][1], h[2][1], kOddWeight)};
      Lanes::storeStrided(even + Channels * 2 * g, upper);
      Lanes::storeStrided(odd + Channels * 2 * g, lower);
    }
    for (; g < groups; ++g) {
      for (int c = 0; c < Channels; ++c) {
        uint8_t h[3][2];
        for (int j = 0; j < 3; ++j) {
          const uint8_t* p = rows[j] + Channels * 3 * g + c;
          h[j][0] = blendTaps(p[0], p[Channels], kEvenWeight);
          h[j][1] = blendTaps(p[Channels], p[2 * Channels], kOddWeight);
        }
        for (int s = 0; s < 2; ++s) {
          even[Channels * (2 * g + s) + c] = blendTaps(h[0][s], h[1][s], kEvenWeight);
          odd[Channels * (2 * g + s) + c] = blendTaps(h[1][s], h[2][s], kOddWeight);
        }
      }
    }
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
