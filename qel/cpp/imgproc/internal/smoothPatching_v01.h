// Smooth patching: writes a W x H patch into a DW x DH destination with its
// top-left pixel on destination (x, y), blending a border band of n pixels
// into what the destination holds (linear ramps along the edges, their
// products in the corners) and copying the rest. A patch that reaches past
// the destination's right or bottom edge is cut there; every written pixel
// keeps the weight it has in the uncut patch. The band pixels are blended in
// vector steps; with the generic bodies forced, pixel by pixel (the same
// bytes).
//
// Nothing is checked: the front guarantees buffers, 0 <= x < DW, 0 <= y < DH,
// 0 <= n <= min(W, H) / 2 and positive strides of at least a row.
#pragma once

#include <algorithm>
#include <cstddef>

#include "qel/core/dispatch_control.h"
#include "qel/cpp/imgproc/internal/smoothPatching_rows_v01.h"
#include "qel/cpp/imgproc/internal/smoothPatching_tables_v01.h"
#include "qel/qel_types.h"

namespace qel::cpp::imgproc::internal_smoothPatching_v01 {

template <typename SrcT, typename DstT, int kChannels, int kVersion, bool kOption,
          qel::SmoothPatchingMode Mode, int kWeightBits, int kTableBits>
class SmoothPatching_v01 {
  static_assert(kTableBits == 8, "tables in 1/256");

 public:
  using RowsProcessor =
      SmoothPatchingRowsProcessor<SrcT, DstT, int, kChannels, kVersion, kOption, Mode, kWeightBits>;

  // The vector rows unless the generic bodies are forced.
  void operator()(const SrcT* patch, DstT* dst, int W, int H, int DW, int DH, int patchStride,
                  int dstStride, int x, int y, int n) {
    if (core::genericBodiesForced()) {
      patchRows<kScalarRows>(patch, dst, W, H, DW, DH, patchStride, dstStride, x, y, n);
    } else {
      patchRows<kVectorRows>(patch, dst, W, H, DW, DH, patchStride, dstStride, x, y, n);
    }
  }

 private:
  template <int kVariant>
  void patchRows(const SrcT* patch, DstT* dst, int W, int H, int DW, int DH, int patchStride,
                 int dstStride, int x, int y, int n) {
    const SmoothPatchingTables tables(n);
    const int cols = std::min(W, DW - x);
    mRows.mColBegin = 0;
    mRows.mLeftEnd = std::min(n, cols);
    mRows.mMiddleEnd = std::min(W - n, cols);
    mRows.mColEnd = cols;

    const int rows = std::min(H, DH - y);
    const int topEnd = std::min(n, rows);
    const int middleEnd = std::min(H - n, rows);
    constexpr int kClamp = 255;
    int r = 0;
    for (; r < topEnd; ++r) {
      mRows.template smoothPatchForTopRowsByVerticalIdx<kVariant>(
          patchRow(patch, r, patchStride), dstRow(dst, x, y + r, dstStride), W, H, patchStride,
          dstStride, tables.topLeft(), tables.rise(), tables.topRight(), kClamp, n, r);
    }
    for (; r < middleEnd; ++r) {
      mRows.template smoothPatchForMidRowsByVerticalIdx<kVariant>(
          patchRow(patch, r, patchStride), dstRow(dst, x, y + r, dstStride), W, H, patchStride,
          dstStride, tables.rise(), tables.fall(), kClamp, n, r);
    }
    for (; r < rows; ++r) {
      mRows.template smoothPatchForDownRowsByVerticalIdx<kVariant>(
          patchRow(patch, r, patchStride), dstRow(dst, x, y + r, dstStride), W, H, patchStride,
          dstStride, tables.bottomLeft(), tables.fall(), tables.bottomRight(), kClamp, n, r);
    }
  }

  static const SrcT* patchRow(const SrcT* patch, int r, int stride) {
    return patch + static_cast<ptrdiff_t>(r) * stride;
  }
  static DstT* dstRow(DstT* dst, int x, int row, int stride) {
    return dst + static_cast<ptrdiff_t>(row) * stride + static_cast<ptrdiff_t>(kChannels) * x;
  }

  RowsProcessor mRows{};
};

}  // namespace qel::cpp::imgproc::internal_smoothPatching_v01
