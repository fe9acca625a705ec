// Row processors of smooth patching: one call blends one patch row into one
// destination row. A patch value p goes into the destination value d with
// the weight w (0 .. 256, in 1/256) as min(255, ((256 - w) * d + w * p + 128) >> 8);
// the middle of the middle rows is copied unchanged.
//
// The record holds the column bounds of the patch row as it falls into the
// destination: the left ramp [0, left end), the middle [left end, middle end)
// and the right ramp [max(left end, middle end), cols). Patch column c of the
// right ramp reads its weight at c - (W - n).
//
// Two variants make the same bytes: kScalarRows blends pixel by pixel (the
// reference), kVectorRows blends the runs of band pixels in vector steps and
// leaves only each run's last few pixels to the per-pixel rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "qel/cpp/imgproc/internal/smoothPatching_blend_v01.h"
#include "qel/qel_types.h"

namespace qel::cpp::imgproc::internal_smoothPatching_v01 {

inline constexpr int kScalarRows = 0;
inline constexpr int kVectorRows = 1;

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
    static_assert(kVariant == kScalarRows || kVariant == kVectorRows, "two variants");
    ignoreUnused(H, patchStride, dstStride);
    const WeightT* cornerRow = topLeft + static_cast<ptrdiff_t>(r) * n;
    blendRange<kVariant>(patchRow, dstRow, mColBegin, mLeftEnd, cornerRow, 0, clampMax);
    blendRangeConstant<kVariant>(patchRow, dstRow, mLeftEnd, mMiddleEnd, rise[r], clampMax);
    blendRange<kVariant>(patchRow, dstRow, rightBegin(), mColEnd,
                         topRight + static_cast<ptrdiff_t>(r) * n, W - n, clampMax);
  }

  // Patch rows between the bands: rise[c], a copy, fall[k'].
  template <int kVariant>
  void smoothPatchForMidRowsByVerticalIdx(const SrcT* patchRow, DstT* dstRow, int W, int H,
                                          int patchStride, int dstStride, const WeightT* rise,
                                          const WeightT* fall, WeightT clampMax, int n,
                                          int r) const {
    static_assert(kVariant == kScalarRows || kVariant == kVectorRows, "two variants");
    ignoreUnused(H, patchStride, dstStride, r);
    blendRange<kVariant>(patchRow, dstRow, mColBegin, mLeftEnd, rise, 0, clampMax);
    if (mMiddleEnd > mLeftEnd) {
      std::memcpy(dstRow + kChannels * mLeftEnd, patchRow + kChannels * mLeftEnd,
                  static_cast<size_t>(kChannels) * static_cast<size_t>(mMiddleEnd - mLeftEnd));
    }
    blendRange<kVariant>(patchRow, dstRow, rightBegin(), mColEnd, fall, W - n, clampMax);
  }

  // Patch rows r >= H - n, with j' = r - (H - n): BL[j'][c], fall[j'], BR[j'][k'].
  template <int kVariant>
  void smoothPatchForDownRowsByVerticalIdx(const SrcT* patchRow, DstT* dstRow, int W, int H,
                                           int patchStride, int dstStride,
                                           const WeightT* bottomLeft, const WeightT* fall,
                                           const WeightT* bottomRight, WeightT clampMax, int n,
                                           int r) const {
    static_assert(kVariant == kScalarRows || kVariant == kVectorRows, "two variants");
    ignoreUnused(patchStride, dstStride);
    const int j = r - (H - n);
    blendRange<kVariant>(patchRow, dstRow, mColBegin, mLeftEnd,
                         bottomLeft + static_cast<ptrdiff_t>(j) * n, 0, clampMax);
    blendRangeConstant<kVariant>(patchRow, dstRow, mLeftEnd, mMiddleEnd, fall[j], clampMax);
    blendRange<kVariant>(patchRow, dstRow, rightBegin(), mColEnd,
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
  // The vector steps serve runs of at least 8 pixels with the tables' weights
  // (0 .. 256) under a clamp of 255 or more, which never acts.
  template <int kVariant>
  static void blendRange(const SrcT* patchRow, DstT* dstRow, int begin, int end,
                         const WeightT* weights, int weightOrigin, WeightT clampMax) {
    if constexpr (kVariant == kVectorRows) {
      if (end - begin >= 8 && clampMax >= 255) {
        begin += BandBlendVector<kChannels>::blendWeighted(
            bytes(patchRow + kChannels * begin), bytes(dstRow + kChannels * begin), end - begin,
            weights + (begin - weightOrigin));
      }
    }
    for (int c = begin; c < end; ++c) {
      blendPixel(patchRow + kChannels * c, dstRow + kChannels * c, weights[c - weightOrigin],
                 clampMax);
    }
  }

  template <int kVariant>
  static void blendRangeConstant(const SrcT* patchRow, DstT* dstRow, int begin, int end,
                                 WeightT w, WeightT clampMax) {
    if constexpr (kVariant == kVectorRows) {
      if (end - begin >= 8 && clampMax >= 255) {
        begin += BandBlendVector<kChannels>::blendConstant(
            bytes(patchRow + kChannels * begin), bytes(dstRow + kChannels * begin), end - begin, w);
      }
    }
    for (int c = begin; c < end; ++c) {
      blendPixel(patchRow + kChannels * c, dstRow + kChannels * c, w, clampMax);
    }
  }

  static const uint8_t* bytes(const SrcT* p) { return reinterpret_cast<const uint8_t*>(p); }
  static uint8_t* bytes(DstT* p) { return reinterpret_cast<uint8_t*>(p); }
};

}  // namespace qel::cpp::imgproc::internal_smoothPatching_v01
