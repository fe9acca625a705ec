// Exact-ratio bilinear enlargements, equal on both axes: 2-, 3- and 4-fold.
// At these ratios every output between the first and the last source pixel
// blends one adjacent pair of source pixels (k, k + 1) with a fixed weight on
// pixel k: pair k gives the M outputs M*k + lead + q, q = 0 .. M-1, with
//   2-fold  lead 1   q: 0 1       weights 96 32
//   3-fold  lead 2   q: 0 1 2     weights 85 42 0
//   4-fold  lead 2   q: 0 1 2 3   weights 112 80 48 16
// (3-fold weight 0 is source pixel k + 1 itself). The `lead` first outputs
// take the first source pixel alone, the M - lead last ones the last pixel.
// These are the flexible engine's tables at these ratios, its leading
// positions included. Rows go the same way: the first and the last output
// rows are the horizontal pass of the first and the last source row, computed
// once and copied; each pair of adjacent source rows (k, k + 1) gives the M
// output rows from M*k + lead on, so every source row is read at most twice
// and no row buffer is needed. Each pass rounds to 8 bits, horizontal first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_shrink_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <int M>
struct EnlargePairs;
template <>
struct EnlargePairs<2> {
  static constexpr int kLead = 1;  // outputs before those of pair 0
  static constexpr unsigned kWeight[2] = {96, 32};
};
template <>
struct EnlargePairs<3> {
  static constexpr int kLead = 2;
  static constexpr unsigned kWeight[3] = {85, 42, 0};
};
template <>
struct EnlargePairs<4> {
  static constexpr int kLead = 2;
  static constexpr unsigned kWeight[4] = {112, 80, 48, 16};
};

// The passes that the three enlargements share. "Line" steps resample one
// source row horizontally into one output row; "pair" steps turn two adjacent
// source rows into the M output rows between them, horizontal pass first,
// then the vertical blend with the same pair weights. Vector blocks cover 16
// source pairs (one register of one-channel pixels, four of four-channel
// pixels); the pairs that remain go pixel by pixel.
template <int Channels, int M>
struct EnlargePasses {
  using Pairs = EnlargePairs<M>;
  using Lanes = PixelVectors<Channels>;
  static constexpr int kLead = Pairs::kLead;  // outputs from the first pixel alone
  static constexpr int kTrail = M - kLead;    // outputs from the last pixel alone
  static constexpr int kBlockPixels = 16;
  static constexpr int kBlockRegisters = kBlockPixels / Lanes::kPixels;

  static unsigned weight(int q) { return Pairs::kWeight[q]; }

  // Byte offset in an output row of the first output of pair k; for k =
  // srcW - 1 that of the first trailing output.
  static ptrdiff_t pairOutput(int k) { return static_cast<ptrdiff_t>(Channels) * (M * k + kLead); }

  // Hands the pairs k = 0 .. srcW - 2 of a row out as vector blocks, block(k),
  // while a block's last read (pixel k + 16) lies in the row, then the rest
  // as rest(k0, k1) with k1 = srcW - 1.
  template <typename Block, typename Rest>
  static void splitPairs(int srcW, Block&& block, Rest&& rest) {
    int k = 0;
    for (; k + kBlockPixels < srcW; k += kBlockPixels) block(k);
    rest(k, srcW - 1);
  }

  // Top border, kLead rows from the first source row; the pairs; bottom
  // border, kTrail rows from the last source row. border(row, out, count),
  // pair(upper, lower, out).
  template <typename Border, typename Pair>
  static void walkRows(const uint8_t* src, uint8_t* dst, int srcH, int srcStride, int dstStride,
                       Border&& border, Pair&& pair) {
    border(src, dst, kLead);
    for (int k = 0; k + 1 < srcH; ++k) {
      const uint8_t* upper = src + static_cast<ptrdiff_t>(k) * srcStride;
      pair(upper, upper + srcStride, dst + static_cast<ptrdiff_t>(M * k + kLead) * dstStride);
    }
    border(src + static_cast<ptrdiff_t>(srcH - 1) * srcStride,
           dst + static_cast<ptrdiff_t>(M * (srcH - 1) + kLead) * dstStride, kTrail);
  }

  // ---- one source row alone ----

  // The kLead first and kTrail last outputs: copies of the edge pixels.
  static void lineEnds(const uint8_t* row, uint8_t* out, int srcW) {
    const uint8_t* last = row + Channels * (srcW - 1);
    uint8_t* tail = out + pairOutput(srcW - 1);
    for (int i = 0; i < kLead; ++i) std::memcpy(out + Channels * i, row, Channels);
    for (int i = 0; i < kTrail; ++i) std::memcpy(tail + Channels * i, last, Channels);
  }

  // The 16 pairs from k on; reads pixels k .. k + 16.
  static void lineBlock(const uint8_t* row, uint8_t* out, int k) {
    for (int r = 0; r < kBlockRegisters; ++r) {
      const int kr = k + r * Lanes::kPixels;
      uint8x16_t h[M];
      resampleRegister(row, kr, h);
      Lanes::storeStrided(out + pairOutput(kr), h);
    }
  }

  // The pairs [k0, k1), pixel by pixel.
  static void linePixels(const uint8_t* row, uint8_t* out, int k0, int k1) {
    for (int k = k0; k < k1; ++k) {
      uint8_t* outputs = out + pairOutput(k);
      for (int q = 0; q < M; ++q) {
        for (int c = 0; c < Channels; ++c) outputs[Channels * q + c] = resamplePair(row, k, q, c);
      }
    }
  }

  static void line(const uint8_t* row, uint8_t* out, int srcW) {
    lineEnds(row, out, srcW);
    splitPairs(
        srcW, [&](int k) { lineBlock(row, out, k); },
        [&](int k0, int k1) { linePixels(row, out, k0, k1); });
  }

  // Copies output row `out` to the count - 1 rows below it.
  static void copyLine(uint8_t* out, int srcW, int dstStride, int count) {
    const size_t rowBytes = static_cast<size_t>(Channels) * M * srcW;
    for (int r = 1; r < count; ++r) {
      std::memcpy(out + static_cast<ptrdiff_t>(r) * dstStride, out, rowBytes);
    }
  }

  // `count` output rows of the horizontal pass of one source row.
  static void border(const uint8_t* row, uint8_t* out, int srcW, int dstStride, int count) {
    line(row, out, srcW);
    copyLine(out, srcW, dstStride, count);
  }

  // ---- two adjacent source rows to M output rows ----

  // The kLead first and kTrail last columns of the M rows: the edge source
  // columns, blended vertically only.
  static void pairEnds(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int srcW,
                       int dstStride) {
    const int last = Channels * (srcW - 1);
    for (int j = 0; j < M; ++j) {
      uint8_t* lead = out + static_cast<ptrdiff_t>(j) * dstStride;
      uint8_t* tail = lead + pairOutput(srcW - 1);
      for (int c = 0; c < Channels; ++c) {
        const uint8_t first = blendTaps(upper[c], lower[c], weight(j));
        const uint8_t end = blendTaps(upper[last + c], lower[last + c], weight(j));
        for (int i = 0; i < kLead; ++i) lead[Channels * i + c] = first;
        for (int i = 0; i < kTrail; ++i) tail[Channels * i + c] = end;
      }
    }
  }

  // The 16 pairs from k on of both rows to their M * 16 outputs on each of
  // the M rows; reads pixels k .. k + 16.
  static void pairBlock(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int dstStride,
                        int k) {
    for (int r = 0; r < kBlockRegisters; ++r) {
      const int kr = k + r * Lanes::kPixels;
      uint8x16_t hu[M];
      uint8x16_t hl[M];
      resampleRegister(upper, kr, hu);
      resampleRegister(lower, kr, hl);
      for (int j = 0; j < M; ++j) {
        uint8x16_t o[M];
        for (int q = 0; q < M; ++q) o[q] = blendTaps16(hu[q], hl[q], weight(j));
        Lanes::storeStrided(out + static_cast<ptrdiff_t>(j) * dstStride + pairOutput(kr), o);
      }
    }
  }

  // Pixels k, k + 1 of both rows to the M x M outputs between them.
  static void pairPixel(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int dstStride,
                        int k) {
    uint8_t hu[M][Channels];
    uint8_t hl[M][Channels];
    for (int q = 0; q < M; ++q) {
      for (int c = 0; c < Channels; ++c) {
        hu[q][c] = resamplePair(upper, k, q, c);
        hl[q][c] = resamplePair(lower, k, q, c);
      }
    }
    for (int j = 0; j < M; ++j) {
      uint8_t* outputs = out + static_cast<ptrdiff_t>(j) * dstStride + pairOutput(k);
      for (int q = 0; q < M; ++q) {
        for (int c = 0; c < Channels; ++c) {
          outputs[Channels * q + c] = blendTaps(hu[q][c], hl[q][c], weight(j));
        }
      }
    }
  }

  // The pairs [k0, k1) of both rows, pixel by pixel.
  static void pairPixels(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int dstStride,
                         int k0, int k1) {
    for (int k = k0; k < k1; ++k) pairPixel(upper, lower, out, dstStride, k);
  }

  // All M output rows of the two source rows.
  static void pairRows(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int srcW,
                       int dstStride) {
    splitPairs(
        srcW, [&](int k) { pairBlock(upper, lower, out, dstStride, k); },
        [&](int k0, int k1) { pairPixels(upper, lower, out, dstStride, k0, k1); });
    pairEnds(upper, lower, out, srcW, dstStride);
  }

 private:
  static uint8_t resamplePair(const uint8_t* row, int k, int q, int c) {
    return blendTaps(row[Channels * k + c], row[Channels * (k + 1) + c], weight(q));
  }

  // The M outputs of each pair (k + i, k + i + 1) of one register's pixels i,
  // one register per q.
  static void resampleRegister(const uint8_t* row, int k, uint8x16_t (&h)[M]) {
    const uint8x16_t first = vld1q_u8(row + Channels * k);
    const uint8x16_t second = vld1q_u8(row + Channels * (k + 1));
    for (int q = 0; q < M; ++q) h[q] = blendTaps16(first, second, weight(q));
  }
};

// 2-fold: source rows (k, k + 1) give output rows 2k + 1 and 2k + 2; output
// row 0 and the last come from the first and the last source row alone.
template <typename T, int Channels, int A, int Zero, bool Flag>
struct ResizeBilinearScale<T, Channels, A, Zero, Flag, 2, 1> {
  using Passes = EnlargePasses<Channels, 2>;

  // The destination is twice the source on both axes.
  static int resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                    int dstStride) {
    const int srcW = dstW / 2;
    Passes::walkRows(
        src, dst, dstH / 2, srcStride, dstStride,
        [&](const uint8_t* row, uint8_t* out, int /*one row*/) { resizeBorder(row, out, srcW); },
        [&](const uint8_t* upper, const uint8_t* lower, uint8_t* out) {
          Passes::pairRows(upper, lower, out, srcW, dstStride);
        });
    return 0;
  }

  // The horizontal pass alone of one source row into one output row: output
  // row 0 from source row 0, the last output row from the last source row.
  static void resizeBorder(const uint8_t* row, uint8_t* out, int srcW) {
    Passes::line(row, out, srcW);
  }
};

// 3-fold: source rows (k, k + 1) give output rows 3k + 2 to 3k + 4, a block
// of three rows; output rows 0 and 1 come from the first source row alone,
// the last output row from the last source row.
template <typename T, int Channels, int A, int Zero, bool Flag>
struct ResizeBilinearScale<T, Channels, A, Zero, Flag, 3, 1> {
  using Passes = EnlargePasses<Channels, 3>;

  // The destination is three times the source on both axes.
  static int resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                    int dstStride) {
    const int srcW = dstW / 3;
    Passes::walkRows(
        src, dst, dstH / 3, srcStride, dstStride,
        [&](const uint8_t* row, uint8_t* out, int count) {
          Passes::border(row, out, srcW, dstStride, count);
        },
        [&](const uint8_t* upper, const uint8_t* lower, uint8_t* out) {
          Passes::splitPairs(
              srcW, [&](int k) { doSimdBlock(upper, lower, out, dstStride, k); },
              [&](int k0, int k1) { doScalarBlock(upper, lower, out, dstStride, k0, k1); });
          doScalrBlockEnd(upper, lower, out, srcW, dstStride);
        });
    return 0;
  }

  // Vector block: the three output rows of two adjacent source rows, for the
  // 16 source pairs from k on (output columns 3k + 2 to 3k + 49); reads
  // source pixels k to k + 16.
  static void doSimdBlock(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int dstStride,
                          int k) {
    Passes::pairBlock(upper, lower, out, dstStride, k);
  }

  // The same, pixel by pixel, for the source pairs [k0, k1) that no vector
  // block covers.
  static void doScalarBlock(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int dstStride,
                            int k0, int k1) {
    Passes::pairPixels(upper, lower, out, dstStride, k0, k1);
  }

  // The end pixels of the block's three rows, which no pair gives: columns 0
  // and 1 from the first source column, the last column from the last source
  // column, each blended vertically only.
  static void doScalrBlockEnd(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int srcW,
                              int dstStride) {
    Passes::pairEnds(upper, lower, out, srcW, dstStride);
  }
};

// 4-fold: source rows (k, k + 1) give output rows 4k + 2 to 4k + 5; output
// rows 0 and 1 come from the first source row alone, the last two from the
// last source row.
template <typename T, int Channels, int A, int Zero, bool Flag>
struct ResizeBilinearScale<T, Channels, A, Zero, Flag, 4, 1> {
  using Passes = EnlargePasses<Channels, 4>;
  static_assert(Passes::kLead == 2 && Passes::kTrail == 2, "two edge rows and columns per side");

  // The destination is four times the source on both axes.
  static int resize(const uint8_t* src, uint8_t* dst, int dstW, int dstH, int srcStride,
                    int dstStride) {
    const int srcW = dstW / 4;
    Passes::walkRows(
        src, dst, dstH / 4, srcStride, dstStride,
        [&](const uint8_t* row, uint8_t* out, int /*two rows*/) {
          resizeBorder(row, out, srcW, dstStride);
        },
        [&](const uint8_t* upper, const uint8_t* lower, uint8_t* out) {
          Passes::splitPairs(
              srcW, [&](int k) { resizeSimdImplementation(upper, lower, out, dstStride, k); },
              [&](int k0, int k1) {
                for (int k = k0; k < k1; ++k) {
                  resizeScalarImplementation(upper, lower, out, dstStride, k);
                }
              });
          resizeBorderColImplementation(upper, lower, out, srcW, dstStride);
        });
    return 0;
  }

  // The horizontal pass alone of one source row into two output rows (rows 0
  // and 1 from source row 0, the last two from the last source row): computed
  // once into the first row and copied to the second.
  static void resizeBorder(const uint8_t* row, uint8_t* out, int srcW, int dstStride) {
    Passes::splitPairs(
        srcW, [&](int k) { resizeBorderSimdImplementation(row, out, k); },
        [&](int k0, int /*srcW - 1*/) { resizeBorderScalarImplementation(row, out, srcW, k0); });
    Passes::copyLine(out, srcW, dstStride, 2);
  }

  // Vector part of a border row: the 16 source pairs from k on to their 64
  // outputs (columns 4k + 2 to 4k + 65); reads source pixels k to k + 16.
  static void resizeBorderSimdImplementation(const uint8_t* row, uint8_t* out, int k) {
    Passes::lineBlock(row, out, k);
  }

  // Scalar part of a border row: the source pairs from k0 to the end of the
  // row, and the two outermost columns at each side (copies of the edge
  // pixels).
  static void resizeBorderScalarImplementation(const uint8_t* row, uint8_t* out, int srcW, int k0) {
    Passes::linePixels(row, out, k0, srcW - 1);
    Passes::lineEnds(row, out, srcW);
  }

  // The two outermost output columns at each side of the four output rows of
  // two adjacent source rows: the edge source columns, blended vertically.
  static void resizeBorderColImplementation(const uint8_t* upper, const uint8_t* lower,
                                            uint8_t* out, int srcW, int dstStride) {
    Passes::pairEnds(upper, lower, out, srcW, dstStride);
  }

  // 16 source pairs from k on of two source rows (pixels k to k + 16) to 64
  // output pixels on each of the four output rows (columns 4k + 2 to 4k + 65).
  static void resizeSimdImplementation(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                       int dstStride, int k) {
    Passes::pairBlock(upper, lower, out, dstStride, k);
  }

  // The 2x2 source pixels (k, k + 1) of two source rows to the 4x4 output
  // block between them (columns 4k + 2 to 4k + 5).
  static void resizeScalarImplementation(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                         int dstStride, int k) {
    Passes::pairPixel(upper, lower, out, dstStride, k);
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
