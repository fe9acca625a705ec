// Exact-ratio bilinear enlargements, equal on both axes: 2-, 3- and 4-fold.
// Output index M*k + p takes the taps (k - 1, k) for the first phases and
// (k, k + 1) for the others, clamped into the source, with fixed weights:
//   2-fold  p: 0 1          taps from k-1: p < 1   weights 32 96
//   3-fold  p: 0 1 2        taps from k-1: p < 2   weights 42 0 85
//   4-fold  p: 0 1 2 3      taps from k-1: p < 2   weights 48 16 112 80
// (the 3-fold phase 1 is source pixel k itself, written as weight 0 on k - 1).
// These are the flexible engine's tables at these ratios, its leading
// positions included. Rows go the same way: the first rows and the last rows
// come from the first and last source row alone; every pair of adjacent source
// rows (k, k+1) gives the M output rows from M*k + lead on, so each source row
// is read at most twice and no row buffer is needed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qel/neon/imgproc/internal/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/resize_bilinear_shrink_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <int M>
struct EnlargePhases;
template <>
struct EnlargePhases<2> {
  static constexpr int kLead = 1;  // phases whose taps start at k - 1
  static constexpr unsigned kWeight[2] = {32, 96};
};
template <>
struct EnlargePhases<3> {
  static constexpr int kLead = 2;
  static constexpr unsigned kWeight[3] = {42, 0, 85};
};
template <>
struct EnlargePhases<4> {
  static constexpr int kLead = 2;
  static constexpr unsigned kWeight[4] = {48, 16, 112, 80};
};

template <typename T, int Channels, int A, int Zero, bool Flag, int M>
struct ResizeBilinearScale<T, Channels, A, Zero, Flag, M, 1> {
  using Phases = EnlargePhases<M>;
  using Lanes = PixelVectors<Channels>;
  static constexpr int kLead = Phases::kLead;

  // The destination is M times the source on both axes.
  static int resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                    int dstStride) {
    const int srcW = dstW / M;
    const int srcH = dstH / M;
    resizeBorder(src, dst, srcW, dstStride, kLead);
    for (int k = 0; k + 1 < srcH; ++k) {
      const uint8_t* upper = src + static_cast<ptrdiff_t>(k) * srcStride;
      uint8_t* out = dst + static_cast<ptrdiff_t>(M * k + kLead) * dstStride;
      resizeRowPair(upper, upper + srcStride, out, srcW, dstStride);
    }
    resizeBorder(src + static_cast<ptrdiff_t>(srcH - 1) * srcStride,
                 dst + static_cast<ptrdiff_t>(M * (srcH - 1) + kLead) * dstStride, srcW,
                 dstStride, M - kLead);
    return 0;
  }

  // The horizontal pass alone of one source row, written to `count` output
  // rows: computed once, then copied.
  static void resizeBorder(const uint8_t* row, uint8_t* out, int srcW, int dstStride, int count) {
    const size_t rowBytes = static_cast<size_t>(Channels) * M * srcW;
    int k = 0;
    resizeBorderScalarImplementation(row, out, srcW, 0, 1);
    for (k = 1; k + Lanes::kPixels < srcW; k += Lanes::kPixels) {
      resizeBorderSimdImplementation(row, out, k);
    }
    resizeBorderScalarImplementation(row, out, srcW, std::max(k, 1), srcW);
    for (int r = 1; r < count; ++r) {
      std::memcpy(out + static_cast<ptrdiff_t>(r) * dstStride, out, rowBytes);
    }
  }

  // Source pixels [k, k + kPixels) of one row to their M * kPixels outputs;
  // needs source pixels k - 1 and k + kPixels.
  static void resizeBorderSimdImplementation(const uint8_t* row, uint8_t* out, int k) {
    uint8x16_t h[M];
    resampleBlock(row, k, h);
    Lanes::storeStrided(out + Channels * M * k, h);
  }

  // Source pixels [k0, k1) of one row, pixel by pixel.
  static void resizeBorderScalarImplementation(const uint8_t* row, uint8_t* out, int srcW, int k0,
                                               int k1) {
    for (int k = k0; k < k1; ++k) {
      for (int p = 0; p < M; ++p) {
        for (int c = 0; c < Channels; ++c) {
          out[Channels * (M * k + p) + c] = resamplePixel(row, srcW, k, p, c);
        }
      }
    }
  }

  // Two adjacent source rows to the M output rows between them.
  static void resizeRowPair(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int srcW,
                            int dstStride) {
    resizeScalarImplementation(upper, lower, out, srcW, dstStride, 0, 1);
    int k = 1;
    for (; k + Lanes::kPixels < srcW; k += Lanes::kPixels) {
      resizeSimdImplementation(upper, lower, out, dstStride, k);
    }
    resizeScalarImplementation(upper, lower, out, srcW, dstStride, std::max(k, 1), srcW);
  }

  // One register of source pixels from k on, of both rows, to M registers on
  // each of the M output rows.
  static void resizeSimdImplementation(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                       int dstStride, int k) {
    uint8x16_t hu[M];
    uint8x16_t hl[M];
    resampleBlock(upper, k, hu);
    resampleBlock(lower, k, hl);
    for (int j = 0; j < M; ++j) {
      const unsigned v = rowWeight(j);
      uint8x16_t o[M];
      for (int p = 0; p < M; ++p) o[p] = blendTaps16(hu[p], hl[p], v);
      Lanes::storeStrided(out + static_cast<ptrdiff_t>(j) * dstStride + Channels * M * k, o);
    }
  }

  // Source pixels [k0, k1) of both rows, pixel by pixel.
  static void resizeScalarImplementation(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                         int srcW, int dstStride, int k0, int k1) {
    for (int j = 0; j < M; ++j) {
      const unsigned v = rowWeight(j);
      uint8_t* line = out + static_cast<ptrdiff_t>(j) * dstStride;
      for (int k = k0; k < k1; ++k) {
        for (int p = 0; p < M; ++p) {
          for (int c = 0; c < Channels; ++c) {
            line[Channels * (M * k + p) + c] = blendTaps(resamplePixel(upper, srcW, k, p, c),
                                                         resamplePixel(lower, srcW, k, p, c), v);
          }
        }
      }
    }
  }

 private:
  // Output row M*k + kLead + j of the pair (k, k+1) blends the pair with the
  // weight of its phase.
  static unsigned rowWeight(int j) { return Phases::kWeight[(kLead + j) % M]; }

  static uint8_t resamplePixel(const uint8_t* row, int srcW, int k, int p, int c) {
    const int first = p < kLead ? std::max(k - 1, 0) : k;
    const int second = p < kLead ? k : std::min(k + 1, srcW - 1);
    return blendTaps(row[Channels * first + c], row[Channels * second + c], Phases::kWeight[p]);
  }

  static void resampleBlock(const uint8_t* row, int k, uint8x16_t (&h)[M]) {
    const uint8x16_t before = vld1q_u8(row + Channels * (k - 1));
    const uint8x16_t at = vld1q_u8(row + Channels * k);
    const uint8x16_t after = vld1q_u8(row + Channels * (k + 1));
    for (int p = 0; p < M; ++p) {
      h[p] = p < kLead ? blendTaps16(before, at, Phases::kWeight[p])
                       : blendTaps16(at, after, Phases::kWeight[p]);
    }
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
