// One-channel 5 x 5 box filter: the first two and last two output rows take
// their rows from 6-entry reflected row tables (procTopBorder,
// procBottomBorder); every middle row sums its five rows afresh into a 16-bit
// line buffer. The horizontal pass runs a sum over 6-entry reflected column
// tables at both ends and forms the middle sums directly, eight pixels per
// vector step. Normalised with the reciprocal 0.04.
//
// Widths or heights below 5 take the direct body. Strides are positive;
// buffers are separate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/extension/neon/internal/boxFilter_common.h"
#include "qel/extension/neon/internal/boxFilter_direct.h"
#include "qel/qel_types.h"
#include "qel_neon.h"

namespace qel_extension::neon::detail20201112 {

template <typename T, qel::BorderType Border, bool kNormalize>
struct boxFilter5x5_impl {
  static_assert(sizeof(T) == 1, "8-bit samples only");
  static_assert(Border == qel::BorderType::REFLECT_101 && kNormalize, "normalised reflect-101 only");

  // Reflected indices origin + i for i = 0 .. 5.
  struct EdgeTable {
    int entry[6];
    EdgeTable(int origin, int length) {
      for (int i = 0; i < 6; ++i) entry[i] = internal_boxFilter_v00::reflect101(origin + i, length);
    }
  };

  int operator()(const T* src, T* dst, int width, int height, int srcStride, int dstStride,
                 int reserved) const {
    (void)reserved;
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    if (width < 5 || height < 5) {
      internal_boxFilter_v00::boxFilterDirect(s, d, width, height, srcStride, dstStride, 2);
      return 0;
    }
    const EdgeTable topRows(-2, height), bottomRows(height - 4, height);
    const EdgeTable leftCols(-2, width), rightCols(width - 4, width);
    std::unique_ptr<uint16_t[]> line(new uint16_t[static_cast<size_t>(width)]());
    procTopBorder(s, d, width, srcStride, dstStride, topRows.entry, leftCols.entry,
                  rightCols.entry, line.get());
    for (int y = 2; y < height - 2; ++y) {
      const uint8_t* rows[5];
      for (int k = 0; k < 5; ++k) rows[k] = s + static_cast<ptrdiff_t>(y - 2 + k) * srcStride;
      filterRow(rows, d + static_cast<ptrdiff_t>(y) * dstStride, width, leftCols.entry,
                rightCols.entry, line.get());
    }
    procBottomBorder(s, d, width, height, srcStride, dstStride, bottomRows.entry, leftCols.entry,
                     rightCols.entry, line.get());
    return 0;
  }

  // Output rows 0 and 1: rows top[j] .. top[j + 4].
  static void procTopBorder(const uint8_t* src, uint8_t* dst, int width, int srcStride,
                            int dstStride, const int* top, const int* left, const int* right,
                            uint16_t* line) {
    for (int j = 0; j < 2; ++j) {
      const uint8_t* rows[5];
      for (int k = 0; k < 5; ++k) rows[k] = src + static_cast<ptrdiff_t>(top[j + k]) * srcStride;
      filterRow(rows, dst + static_cast<ptrdiff_t>(j) * dstStride, width, left, right, line);
    }
  }

  // Output rows height-2 and height-1: rows bottom[j] .. bottom[j + 4].
  static void procBottomBorder(const uint8_t* src, uint8_t* dst, int width, int height,
                               int srcStride, int dstStride, const int* bottom, const int* left,
                               const int* right, uint16_t* line) {
    for (int j = 0; j < 2; ++j) {
      const uint8_t* rows[5];
      for (int k = 0; k < 5; ++k) rows[k] = src + static_cast<ptrdiff_t>(bottom[j + k]) * srcStride;
      filterRow(rows, dst + static_cast<ptrdiff_t>(height - 2 + j) * dstStride, width, left, right,
                line);
    }
  }

  static void boxFilterForCol(const uint16_t* V, uint8_t* out, int width, const int* left,
                              const int* right) {
    namespace common = internal_boxFilter_v00;
    const float reciprocal = common::kReciprocal5x5;
    int32_t sum = V[left[0]] + V[left[1]] + V[left[2]] + V[left[3]];
    for (int x = 0; x < 2; ++x) {
      sum += V[left[x + 4]];
      out[x] = common::normalizeSum(sum, reciprocal);
      sum -= V[left[x]];
    }
    int x = 2;
    for (; x + 8 <= width - 2; x += 8) {
      uint16x8_t s = vld1q_u16(V + x - 2);
      for (int k = -1; k <= 2; ++k) s = vaddq_u16(s, vld1q_u16(V + x + k));
      vst1_u8(out + x, common::normalizeEight(s, reciprocal));
    }
    for (; x < width - 2; ++x) {
      out[x] = common::normalizeSum(V[x - 2] + V[x - 1] + V[x] + V[x + 1] + V[x + 2], reciprocal);
    }
    sum = V[right[0]] + V[right[1]] + V[right[2]] + V[right[3]];
    for (int i = 0; i < 2; ++i) {
      sum += V[right[i + 4]];
      out[width - 2 + i] = common::normalizeSum(sum, reciprocal);
      sum -= V[right[i]];
    }
  }

 private:
  static void filterRow(const uint8_t* const rows[5], uint8_t* out, int width, const int* left,
                        const int* right, uint16_t* line) {
    internal_boxFilter_v00::sumRowsIntoLine(rows, 5, width, line);
    boxFilterForCol(line, out, width, left, right);
  }
};

}  // namespace qel_extension::neon::detail20201112
