// Vector bodies of the integer-factor averages (2x2, 3x3, 4x4) for interleaved
// three-channel 8-bit images. Each produces one output row from U source rows,
// 16 output pixels per step with 16-bit sums, then the remaining pixels one at
// a time with the same formulas:
//   2x2: (s + 2) >> 2      4x4: (s + 8) >> 4
//   3x3: (s * 3641 + 16384) >> 15, which equals (s + 4) / 9 for every sum of
//        nine bytes, computed as a rounding doubling multiply-high.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_averageUxV_v01 {

// Declared without a body, so naming a combination that has no specialization fails to compile.
template <typename T, int Channels, int U>
struct Loader;

// Byte positions 0..47; loaded with a three-way de-interleave they give the
// index vectors 3j, 3j + 1 and 3j + 2 that split 48 bytes into triplets.
template <>
struct Loader<unsigned char, 3, 3> {
  struct DecomposeIndices {
    static constexpr uint8_t memory[48] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                           24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                           36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
  };
};

namespace average_detail {

constexpr int kChannels = 3;
// Vector steps of 16 output pixels advance the source by 48 * U bytes per row (96, 144 or 192) and
// the output by 48, the constants written out in the loops below.
constexpr int kStep = 16;

// Works because 9 * 3641 = 32769, just above 2^15. A sum of 4 gives (14564 + 16384) >> 15 = 0, a
// sum of 5 gives 34589 >> 15 = 1, and the largest sum, 9 * 255 = 2295, gives 255, so the cast
// loses nothing.
inline uint8_t divideByNine(uint32_t sum) {
  return static_cast<uint8_t>((sum * 3641u + 16384u) >> 15);
}

// Sum of channel c over the U x U source block of output pixel x.
template <int U>
inline uint32_t blockSum(const uint8_t* src, int srcStride, int x, int c) {
  uint32_t sum = 0;
  for (int r = 0; r < U; ++r) {
    // Points at channel c of the block's leftmost pixel in row r. Widening to ptrdiff_t comes
    // before the multiplications, so the offset is not formed in int.
    const uint8_t* in =
        src + static_cast<ptrdiff_t>(r) * srcStride + static_cast<ptrdiff_t>(kChannels) * U * x + c;
    for (int u = 0; u < U; ++u) sum += in[kChannels * u];
  }
  return sum;
}

// Takes the complete block sum, not a partial one, since rounding happens once per output byte.
// For U = 2 the sum 1020 gives 1022 >> 2 = 255, so full white stays 255.
template <int U>
inline uint8_t scalarAverage(uint32_t sum) {
  if constexpr (U == 2) return static_cast<uint8_t>((sum + 2) >> 2);
  if constexpr (U == 4) return static_cast<uint8_t>((sum + 8) >> 4);
  if constexpr (U == 3) return divideByNine(sum);
}

// Finishes the columns from .. dstW - 1 after the vector loop. When dstW is below 16 the caller
// passes from = 0 and the whole row is computed here; when dstW is a multiple of 16 nothing is
// left to do.
template <int U>
inline void scalarTail(const uint8_t* src, uint8_t* dst, int from, int dstW, int srcStride) {
  for (int x = from; x < dstW; ++x) {
    for (int c = 0; c < kChannels; ++c) {
      dst[kChannels * x + c] = scalarAverage<U>(blockSum<U>(src, srcStride, x, c));
    }
  }
}

}  // namespace average_detail

template <typename T, int Channels, int U, int V, int Zero, bool Flag>
struct AverageUxVProcessLineSpecialization;

template <>
struct AverageUxVProcessLineSpecialization<unsigned char, 3, 2, 2, 0, false> {
  // Reads 2 * dstW pixels from each of two rows. A vector step runs only when 16 whole output
  // pixels remain, so its loads and its store stay within the row.
  static void processLine(const unsigned char* src, unsigned char* dst, int dstW, int srcStride) {
    using namespace average_detail;
    const unsigned char* row0 = src;
    const unsigned char* row1 = src + srcStride;
    const int steps = dstW / kStep;
    for (int s = 0; s < steps; ++s) {
      const ptrdiff_t in = static_cast<ptrdiff_t>(96) * s;
      const uint8x16x3_t a0 = vld3q_u8(row0 + in);
      const uint8x16x3_t a1 = vld3q_u8(row0 + in + 48);
      const uint8x16x3_t b0 = vld3q_u8(row1 + in);
      const uint8x16x3_t b1 = vld3q_u8(row1 + in + 48);
      uint8x16x3_t out;
      for (int c = 0; c < kChannels; ++c) {
        // Adds horizontal neighbours of the upper row into 16-bit lanes, then accumulates the same
        // pairs of the lower row. Each lane is then one 2x2 block, at most 1020; a0 and b0 give
        // output pixels 0..7, a1 and b1 give 8..15.
        const uint16x8_t low = vpadalq_u8(vpaddlq_u8(a0.val[c]), b0.val[c]);
        const uint16x8_t high = vpadalq_u8(vpaddlq_u8(a1.val[c]), b1.val[c]);
        out.val[c] = vcombine_u8(vrshrn_n_u16(low, 2), vrshrn_n_u16(high, 2));
      }
      vst3q_u8(dst + static_cast<ptrdiff_t>(48) * s, out);
    }
    scalarTail<2>(src, dst, steps * kStep, dstW, srcStride);
  }
};

template <>
struct AverageUxVProcessLineSpecialization<unsigned char, 3, 4, 4, 0, false> {
  static void processLine(const unsigned char* src, unsigned char* dst, int dstW, int srcStride) {
    using namespace average_detail;
    const int steps = dstW / kStep;
    for (int s = 0; s < steps; ++s) {
      // pairs[c][q] gathers, over all four rows, the sums of adjacent pixels from source pixels
      // 16q .. 16q + 15 of the step. A lane ends as a block half, 2 wide and 4 high, at most 8 *
      // 255 = 2040. It must start from zero in every step because the rows only accumulate.
      uint16x8_t pairs[kChannels][4];
      for (auto& channel : pairs) {
        for (auto& quarter : channel) quarter = vdupq_n_u16(0);
      }
      for (int r = 0; r < 4; ++r) {
        const unsigned char* in =
            src + static_cast<ptrdiff_t>(r) * srcStride + static_cast<ptrdiff_t>(192) * s;
        for (int q = 0; q < 4; ++q) {
          const uint8x16x3_t run = vld3q_u8(in + 48 * q);
          for (int c = 0; c < kChannels; ++c) {
            pairs[c][q] = vpadalq_u8(pairs[c][q], run.val[c]);
          }
        }
      }
      uint8x16x3_t out;
      for (int c = 0; c < kChannels; ++c) {
        // Joins neighbouring halves into full 4x4 sums, at most 4080, in output order: quarters 0
        // and 1 give pixels 0..7, quarters 2 and 3 give 8..15. The rounding narrow maps 4080 to
        // 4088 >> 4 = 255.
        const uint16x8_t low = vpaddq_u16(pairs[c][0], pairs[c][1]);
        const uint16x8_t high = vpaddq_u16(pairs[c][2], pairs[c][3]);
        out.val[c] = vcombine_u8(vrshrn_n_u16(low, 4), vrshrn_n_u16(high, 4));
      }
      vst3q_u8(dst + static_cast<ptrdiff_t>(48) * s, out);
    }
    scalarTail<4>(src, dst, steps * kStep, dstW, srcStride);
  }
};

template <>
struct AverageUxVProcessLineSpecialization<unsigned char, 3, 3, 3, 0, false> {
  static void processLine(const unsigned char* src, unsigned char* dst, int dstW, int srcStride) {
    using namespace average_detail;
    using Indices = Loader<unsigned char, 3, 3>::DecomposeIndices;
    // De-interleaving 0..47 yields {0, 3, .., 45}, {1, 4, .., 46} and {2, 5, .., 47}; loaded once
    // per row and reused by all steps.
    const uint8x16x3_t triplet = vld3q_u8(Indices::memory);
    const int steps = dstW / kStep;
    for (int s = 0; s < steps; ++s) {
      uint16x8_t low[kChannels] = {vdupq_n_u16(0), vdupq_n_u16(0), vdupq_n_u16(0)};
      uint16x8_t high[kChannels] = {vdupq_n_u16(0), vdupq_n_u16(0), vdupq_n_u16(0)};
      for (int r = 0; r < 3; ++r) {
        const unsigned char* in =
            src + static_cast<ptrdiff_t>(r) * srcStride + static_cast<ptrdiff_t>(144) * s;
        const uint8x16x3_t run0 = vld3q_u8(in);
        const uint8x16x3_t run1 = vld3q_u8(in + 48);
        const uint8x16x3_t run2 = vld3q_u8(in + 96);
        for (int c = 0; c < kChannels; ++c) {
          // Lines up the 48 pixels of one channel as a single lookup table. Lane j of first,
          // second and third then holds pixels 3j, 3j + 1 and 3j + 2, the three columns of output
          // pixel j.
          const uint8x16x3_t plane = {{run0.val[c], run1.val[c], run2.val[c]}};
          const uint8x16_t first = vqtbl3q_u8(plane, triplet.val[0]);
          const uint8x16_t second = vqtbl3q_u8(plane, triplet.val[1]);
          const uint8x16_t third = vqtbl3q_u8(plane, triplet.val[2]);
          low[c] = vaddw_u8(vaddw_u8(vaddw_u8(low[c], vget_low_u8(first)), vget_low_u8(second)),
                            vget_low_u8(third));
          high[c] = vaddw_u8(vaddw_u8(vaddw_u8(high[c], vget_high_u8(first)), vget_high_u8(second)),
                             vget_high_u8(third));
        }
      }
      uint8x16x3_t out;
      for (int c = 0; c < kChannels; ++c) {
        // The instruction computes (2 * s * 3641 + 2^15) >> 16, the same value as divideByNine, so
        // vector and tail pixels agree. Reading the sums as signed is valid because they never
        // exceed 2295, and the means fit a byte, so a plain narrow is enough.
        const int16x8_t meanLow = vqrdmulhq_n_s16(vreinterpretq_s16_u16(low[c]), 3641);
        const int16x8_t meanHigh = vqrdmulhq_n_s16(vreinterpretq_s16_u16(high[c]), 3641);
        out.val[c] = vcombine_u8(vmovn_u16(vreinterpretq_u16_s16(meanLow)),
                                 vmovn_u16(vreinterpretq_u16_s16(meanHigh)));
      }
      vst3q_u8(dst + static_cast<ptrdiff_t>(48) * s, out);
    }
    scalarTail<3>(src, dst, steps * kStep, dstW, srcStride);
  }
};

}  // namespace qel::neon::imgproc::internal_averageUxV_v01
