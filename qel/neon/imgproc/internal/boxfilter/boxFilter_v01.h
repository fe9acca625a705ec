// Normalised K x K box filter (K = 3, 5, 9) for three-channel 8-bit images
// with the reflect-101 border.
//
// Output rows are made top to bottom, each written before the next begins:
// the K window rows are summed per column into a 16-bit line buffer (the
// border columns with their reflected columns), then K neighbouring entries
// are summed and normalised. Because the window rows are read from the
// source as it stands when the row is made, a call with the destination equal
// to the source (same stride) is defined: rows above the current one are
// already output rows. Within a row every sum is taken before any byte of it
// is written. When the destination shares no byte with the source, the line
// is summed afresh only for the first row and then moved on row by row (the
// same sums); a destination that shares bytes sums every line afresh.
//
// Nothing is checked: strides are positive. Sizes below r + 1 reflect
// repeatedly, so every index stays inside the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/core/image_front.h"
#include "qel/neon/imgproc/internal/boxfilter/boxFilter_colsum_v01.h"
#include "qel/neon/imgproc/internal/boxfilter/boxFilter_rowsum_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_boxFilter_v01 {

template <typename T, int kChannels, int kVersion, int K, qel::BorderType Border, bool kNormalize>
struct BoxFilter {
  using RowSum = FilterRowSumProcessor<T, kChannels, kVersion, K, Border>;
  using ColSum = FilterColSumProcessor<T, kChannels, kVersion, K, kNormalize>;
  static constexpr int kRadius = K / 2;

  // The mask is not read.
  void operator()(const T* src, T* dst, int width, int height, int srcStride, int dstStride,
                  const T* mask) const {
    (void)mask;
    if (width < 1 || height < 1) return;
    const size_t entries = (static_cast<size_t>(width) + K - 1) * 3;
    std::unique_ptr<uint16_t[]> line(new uint16_t[entries]());
    const bool movingSums = !core::byteRangesIntersect(src, planeBytes(width, height, srcStride),
                                                       dst, planeBytes(width, height, dstStride));
    for (int y = 0; y < height; ++y) {
      if (movingSums && y > 0) {
        RowSum::advanceLine(src + sourceRow(y - 1 - kRadius, height, srcStride),
                            src + sourceRow(y + kRadius, height, srcStride), width, line.get());
      } else {
        const T* rows[K];
        if (y < kRadius || y >= height - kRadius) {
          RowSum::doRowSumYIdxExpandedWithYIdxClamp(src, srcStride, y, height, rows);
        } else {
          RowSum::doRowSumYIdxExpandedWithoutYIdxClamp(src, srcStride, y, rows);
        }
        RowSum::doRowSumLineExpanded(rows, width, line.get());
      }
      ColSum::doColSumAndOutputXIdxExpanded(line.get(), width,
                                            dst + static_cast<ptrdiff_t>(y) * dstStride);
    }
  }

 private:
  // Bytes from the first row's start to the end of the last row's pixels.
  static size_t planeBytes(int width, int height, int stride) {
    return static_cast<size_t>(height - 1) * static_cast<size_t>(stride) +
           static_cast<size_t>(width) * 3;
  }

  // Offset of the source row that reflect-101 maps row y to.
  static ptrdiff_t sourceRow(int y, int height, int stride) {
    return static_cast<ptrdiff_t>(reflect101(y, height)) * stride;
  }
};

}  // namespace qel::neon::imgproc::internal_boxFilter_v01
