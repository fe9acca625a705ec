// Vertical pass of the three-channel box filters: the K source rows of one
// output row and their per-column sums into the line buffer.
//
// Line buffer: (width + K - 1) * 3 unsigned 16-bit entries; entry
// ((x + r) * 3 + c) holds the sum of channel c of column x over the K rows,
// for x = -r .. width + r - 1; the 2r border columns hold the sums of their
// reflect-101 columns. A sum is at most K * 255, well inside 16 bits.
//
// The line is either summed afresh from the K rows or moved on by one row:
// the row leaving the window subtracted and the row entering it added, byte
// by byte over the interleaved row (the arithmetic wraps modulo 2^16 and ends
// on the same exact sums), and the border entries copied from the entries of
// their reflected columns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/common/border_reflect101.h"
#include "qel/qel_types.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_boxFilter_v01 {

using internal_common::reflect101;

template <typename T, int kChannels, int kVersion, int K, qel::BorderType Border>
struct FilterRowSumProcessor {
  static_assert(sizeof(T) == 1 && kChannels == 3 && kVersion == 1, "three-channel bytes only");
  static_assert(K == 3 || K == 5 || K == 9, "windows of 3, 5 or 9");
  static_assert(Border == qel::BorderType::REFLECT_101, "reflect-101 border only");
  static constexpr int kRadius = K / 2;

  // Rows y - r .. y + r, each mapped by reflect-101 against the height.
  static void doRowSumYIdxExpandedWithYIdxClamp(const T* src, int stride, int y, int height,
                                                const T* rows[K]) {
    for (int d = 0; d < K; ++d) {
      rows[d] = src + static_cast<ptrdiff_t>(reflect101(y + d - kRadius, height)) * stride;
    }
  }

  // Rows y - r .. y + r taken directly (an output row at least r rows away
  // from both edges).
  static void doRowSumYIdxExpandedWithoutYIdxClamp(const T* src, int stride, int y,
                                                   const T* rows[K]) {
    for (int d = 0; d < K; ++d) rows[d] = src + static_cast<ptrdiff_t>(y + d - kRadius) * stride;
  }

  // The three channel sums of column x into `entry` (three values).
  [[gnu::always_inline]] static void rowSumScalar(const T* const rows[K], int x, uint16_t* entry) {
    const ptrdiff_t first = static_cast<ptrdiff_t>(x) * 3;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      int sum = 0;
#pragma GCC unroll 9
      for (int d = 0; d < K; ++d) sum += rows[d][first + c];
      entry[c] = static_cast<uint16_t>(sum);
    }
  }

  // Vertical sums of one line: sixteen pixels per vector step, the rest and
  // the 2r border columns through rowSumScalar.
  static void doRowSumLineExpanded(const T* const rows[K], int width, uint16_t* line) {
    uint16_t* inner = line + 3 * kRadius;
    int x = 0;
    for (; x + 16 <= width; x += 16) sumSixteenColumns(rows, x, inner + entryOf(x));
    for (; x < width; ++x) rowSumScalar(rows, x, inner + entryOf(x));
    for (int b = 1; b <= kRadius; ++b) {
      rowSumScalar(rows, reflect101(-b, width), inner - entryOf(b));
      rowSumScalar(rows, reflect101(width - 1 + b, width), inner + entryOf(width - 1 + b));
    }
  }

  // Moves the line's sums on by one row: `leaving` is the window's first row
  // of the previous output row, `entering` the last row of the next one.
  static void advanceLine(const T* leaving, const T* entering, int width, uint16_t* line) {
    uint16_t* inner = line + 3 * kRadius;
    const int bytes = 3 * width;
    int e = 0;
    for (; e + 16 <= bytes; e += 16) {
      const uint8x16_t out = vld1q_u8(leaving + e);
      const uint8x16_t in = vld1q_u8(entering + e);
      const uint16x8_t low = vld1q_u16(inner + e);
      const uint16x8_t high = vld1q_u16(inner + e + 8);
      vst1q_u16(inner + e, vsubw_u8(vaddw_u8(low, vget_low_u8(in)), vget_low_u8(out)));
      vst1q_u16(inner + e + 8, vsubw_high_u8(vaddw_high_u8(high, in), out));
    }
    for (; e < bytes; ++e) {
      inner[e] = static_cast<uint16_t>(inner[e] + entering[e] - leaving[e]);
    }
    for (int b = 1; b <= kRadius; ++b) {
      copyEntry(inner, reflect101(-b, width), -b);
      copyEntry(inner, reflect101(width - 1 + b, width), width - 1 + b);
    }
  }

 private:
  static ptrdiff_t entryOf(int x) { return static_cast<ptrdiff_t>(x) * 3; }

  // The border column `to` takes the sums of the inner column `from`.
  [[gnu::always_inline]] static void copyEntry(uint16_t* inner, int from, int to) {
    inner[entryOf(to) + 0] = inner[entryOf(from) + 0];
    inner[entryOf(to) + 1] = inner[entryOf(from) + 1];
    inner[entryOf(to) + 2] = inner[entryOf(from) + 2];
  }

  [[gnu::always_inline]] static void sumSixteenColumns(const T* const rows[K], int x,
                                                       uint16_t* out) {
    uint16x8_t lo[3];
    uint16x8_t hi[3];
    const uint8x16x3_t first = vld3q_u8(rows[0] + entryOf(x));
    const uint8x16x3_t second = vld3q_u8(rows[1] + entryOf(x));
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      lo[c] = vaddl_u8(vget_low_u8(first.val[c]), vget_low_u8(second.val[c]));
      hi[c] = vaddl_high_u8(first.val[c], second.val[c]);
    }
#pragma GCC unroll 9
    for (int d = 2; d < K; ++d) {
      const uint8x16x3_t v = vld3q_u8(rows[d] + entryOf(x));
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        lo[c] = vaddw_u8(lo[c], vget_low_u8(v.val[c]));
        hi[c] = vaddw_high_u8(hi[c], v.val[c]);
      }
    }
    vst3q_u16(out, (uint16x8x3_t{{lo[0], lo[1], lo[2]}}));
    vst3q_u16(out + 24, (uint16x8x3_t{{hi[0], hi[1], hi[2]}}));
  }
};

}  // namespace qel::neon::imgproc::internal_boxFilter_v01
