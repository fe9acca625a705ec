// Row processors of smooth patching: one call blends one patch row into one
// destination row. A patch value p goes into the destination value d with
// the weight w (0 .. 256, in 1/256) as min(255, ((256 - w) * d + w * p + 128) >> 8);
// the middle of the middle rows is copied unchanged.
//
// The record holds the column bounds of the patch row as it falls into the
// destination: the left ramp [0, left end), the middle [left end, middle end)
// and the right ramp [max(left end, middle end), cols). Patch column c of the
// right ramp reads its weight at c - (W - n).
#pragma once

#include <algorithm>
#include <cstring>

#include "qel/qel_types.h"

namespace qel::cpp::imgproc::internal_smoothPatching_v01 {

template <typename SrcT, typename DstT, typename WeightT, int kChannels, int kVersion, bool kOption,
          qel::SmoothPatchingMode Mode, int kWeightBits>
class SmoothPatchingRowsProcessor {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1, "8-bit channels only");
  static_assert(kChannels == 3 || kChannels == 4, "3 or 4 channels");
  static_assert(kVersion == 1 && !kOption && Mode == qel::SmoothPatchingMode::FEATHER &&
                    kWeightBits == 8,
                "feathered blend in 1/256 only");

 public:
  int mColBegin;   // always 0
  int mLeftEnd;    // min(n, cols)
  int mMiddleEnd;  // min(W - n, cols)
  int mColEnd;     // cols = min(W, DW - x)

  // Patch rows r < min(n, rows): TL[r][c], rise[r], TR[r][k'].
  template <int kVariant>
  void smoothPatchForTopRowsByVerticalIdx(const SrcT* patchRow, DstT* dstRow, int W, int H,
                                          int patchStride, int dstStride, const WeightT* topLeft,
                                          const WeightT* rise, const WeightT* topRight,
                                          WeightT clampMax, int n, int r) const {
    static_assert(kVariant == 0, "one variant");
    ignoreUnused(H, patchStride, dstStride);
    const WeightT* cornerRow = topLeft + static_cast<ptrdiff_t>(r) * n;
    blendRange(patchRow, dstRow, mColBegin, mLeftEnd, cornerRow, 0, clampMax);
    blendRangeConstant(patchRow, dstRow, mLeftEnd, mMiddleEnd, rise[r], clampMax);
    blendRange(patchRow, dstRow, rightBegin(), mColEnd,
               topRight + static_cast<ptrdiff_t>(r) * n, W - n, clampMax);
  }

  // Patch rows between the bands: rise[c], a copy, fall[k'].
  template <int kVariant>
  void smoothPatchForMidRowsByVerticalIdx(const SrcT* patchRow, DstT* dstRow, int W, int H,
                                          int patchStride, int dstStride, const WeightT* rise,
                                          const WeightT* fall, WeightT clampMax, int n,
                                          int r) const {
    static_assert(kVariant == 0, "one variant");
    ignoreUnused(H, patchStride, dstStride, r);
    blendRange(patchRow, dstRow, mColBegin, mLeftEnd, rise, 0, clampMax);
    if (mMiddleEnd > mLeftEnd) {
      std::memcpy(dstRow + kChannels * mLeftEnd, patchRow + kChannels * mLeftEnd,
                  static_cast<size_t>(kChannels) * static_cast<size_t>(mMiddleEnd - mLeftEnd));
    }
    blendRange(patchRow, dstRow, rightBegin(), mColEnd, fall, W - n, clampMax);
  }

  // Patch rows r >= H - n, with j' = r - (H - n): BL[j'][c], fall[j'], BR[j'][k'].
  template <int kVariant>
  void smoothPatchForDownRowsByVerticalIdx(const SrcT* patchRow, DstT* dstRow, int W, int H,
                                           int patchStride, int dstStride,
                                           const WeightT* bottomLeft, const WeightT* fall,
                                           const WeightT* bottomRight, WeightT clampMax, int n,
                                           int r) const {
    static_assert(kVariant == 0, "one variant");
    ignoreUnused(patchStride, dstStride);
    const int j = r - (H - n);
    blendRange(patchRow, dstRow, mColBegin, mLeftEnd,
               bottomLeft + static_cast<ptrdiff_t>(j) * n, 0, clampMax);
    blendRangeConstant(patchRow, dstRow, mLeftEnd, mMiddleEnd, fall[j], clampMax);
    blendRange(patchRow, dstRow, rightBegin(), mColEnd,
               bottomRight + static_cast<ptrdiff_t>(j) * n, W - n, clampMax);
  }

 private:
  template <typename... Ts>
  static void ignoreUnused(const Ts&...) {}

  int rightBegin() const { return std::max(mLeftEnd, mMiddleEnd); }

  static void blendPixel(const SrcT* p, DstT* d, WeightT w, WeightT clampMax) {
    for (int ch = 0; ch < kChannels; ++ch) {
      const WeightT mixed = ((256 - w) * d[ch] + w * p[ch] + 128) >> kWeightBits;
      d[ch] = static_cast<DstT>(std::min(clampMax, mixed));
    }
  }

  // Columns [begin, end) with the weight of column c at weights[c - weightOrigin].
  static void blendRange(const SrcT* patchRow, DstT* dstRow, int begin, int end,
                         const WeightT* weights, int weightOrigin, WeightT clampMax) {
    for (int c = begin; c < end; ++c) {
      blendPixel(patchRow + kChannels * c, dstRow + kChannels * c, weights[c - weightOrigin],
                 clampMax);
    }
  }

  static void blendRangeConstant(const SrcT* patchRow, DstT* dstRow, int begin, int end,
                                 WeightT w, WeightT clampMax) {
    for (int c = begin; c < end; ++c) {
      blendPixel(patchRow + kChannels * c, dstRow + kChannels * c, w, clampMax);
    }
  }
};

}  // namespace qel::cpp::imgproc::internal_smoothPatching_v01
