// Portable block averages of interleaved three-channel 8-bit images: the
// horizontal pair average and the general U x V block average. Blocks at the
// right and bottom edges cover what remains of the image and are averaged over
// their own pixel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qel::cpp::imgproc::internal_averageUxV_v00 {

// The mean of `count` values whose sum is `sum`: rounded to nearest (halves
// up) or truncated.
template <typename T, int Zero, bool Rounding>
struct SaturateAverage {
  static T average(int32_t sum, int32_t count) {
    const int32_t mean = Rounding ? (sum + count / 2) / count : sum / count;
    return static_cast<T>(mean);
  }
};

// Halves each of `rows` rows horizontally: output pixel j averages source
// pixels 2j and 2j + 1; an odd last source pixel is copied.
template <typename T, int Channels, int Planes, int Zero, typename Rule>
void average2x1(const T* src, T* dst, int srcW, int rows, int srcStride, int dstStride) {
  const int pairs = srcW / 2;
  for (int r = 0; r < rows; ++r) {
    const T* in = src + static_cast<ptrdiff_t>(r) * srcStride;
    T* out = dst + static_cast<ptrdiff_t>(r) * dstStride;
    for (int j = 0; j < pairs; ++j) {
      for (int c = 0; c < Channels; ++c) {
        const int32_t sum = in[Channels * 2 * j + c] + in[Channels * (2 * j + 1) + c];
        out[Channels * j + c] = Rule::average(sum, 2);
      }
    }
    if (srcW % 2 != 0) {
      for (int c = 0; c < Channels; ++c) out[Channels * pairs + c] = in[Channels * (srcW - 1) + c];
    }
  }
}

namespace detail {

// One output row from `rowCount` source rows: whole blocks of U columns, then
// a narrower last block of `remW` columns when the width is not a multiple.
template <typename T, int Channels, typename Rule>
void averageBlockRow(const T* const* rows, int rowCount, T* out, int fullW, int remW, int U) {
  const auto averageBlock = [&](int firstColumn, int columns, int outColumn) {
    const int32_t count = columns * rowCount;
    for (int c = 0; c < Channels; ++c) {
      int32_t sum = 0;
      for (int k = 0; k < rowCount; ++k) {
        const T* in = rows[k] + static_cast<ptrdiff_t>(Channels) * firstColumn + c;
        for (int u = 0; u < columns; ++u) sum += in[Channels * u];
      }
      out[Channels * outColumn + c] = Rule::average(sum, count);
    }
  };
  for (int j = 0; j < fullW; ++j) averageBlock(j * U, U, j);
  if (remW > 0) averageBlock(fullW * U, remW, fullW);
}

}  // namespace detail

// Output pixel (x, y) is the mean of source columns x*U .. min(x*U + U, srcW) - 1
// and rows y*V .. min(y*V + V, srcH) - 1. The destination holds
// ceil(srcW / U) x ceil(srcH / V) pixels.
template <typename T, int Channels, int Planes, int Zero, typename Rule>
void averageUxVCommon(const T* src, T* dst, int srcW, int srcH, int U, int V, int srcStride,
                      int dstStride) {
  std::unique_ptr<const T*[]> rows(new const T*[static_cast<size_t>(V)]());
  const int fullW = srcW / U;
  const int remW = srcW % U;
  const int fullH = srcH / V;
  const int remH = srcH % V;
  const auto pointRows = [&](int firstRow, int count) {
    for (int k = 0; k < count; ++k) {
      rows[k] = src + (static_cast<ptrdiff_t>(firstRow) + k) * srcStride;
    }
  };
  for (int i = 0; i < fullH; ++i) {
    pointRows(i * V, V);
    detail::averageBlockRow<T, Channels, Rule>(
        rows.get(), V, dst + static_cast<ptrdiff_t>(i) * dstStride, fullW, remW, U);
  }
  if (remH > 0) {
    pointRows(fullH * V, remH);
    detail::averageBlockRow<T, Channels, Rule>(
        rows.get(), remH, dst + static_cast<ptrdiff_t>(fullH) * dstStride, fullW, remW, U);
  }
}

}  // namespace qel::cpp::imgproc::internal_averageUxV_v00
