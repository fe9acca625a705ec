// Per-axis tap tables of the bilinear engine. For an axis of S source and D
// destination pixels, output position i sits at f = (i + 0.5) * S / D - 0.5
// (single precision, one fused multiply-add); its first tap is floor(f)
// clamped into [0, S - 1] with weight floor(128 * (floor(f) + 1 - f)), and the
// second tap, min(first + 1, S - 1), takes the rest of 128. On an enlarged axis
// the first positions lead: they take source pixel 0 alone. Which positions
// lead is decided by the edge bound E = ceil(1 / r - 1) (2 * i < E), never by
// the sign of f.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/common/resize_edge_bound_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <typename IndexT, typename WeightT, int FractionBits>
struct BilinearCoefficients {
  static constexpr int kOne = 1 << FractionBits;

  // Fills index[0..D) and weight[0..D) for S source and D destination pixels.
  static void computeTables(int srcLength, int dstLength, IndexT* index, WeightT* weight) {
    const float ratio = static_cast<float>(srcLength) / static_cast<float>(dstLength);
    int i = 0;
    for (; i + 4 <= dstLength; i += 4) computeFour(i, ratio, srcLength - 1, index + i, weight + i);
    for (; i < dstLength; ++i) computeOne(i, ratio, srcLength - 1, index + i, weight + i);
  }

  // The edge bound E = ceil(1 / r - 1), each step rounded to single precision.
  static float edgeBound(int srcLength, int dstLength) { return axisEdgeBound(srcLength, dstLength); }

  // How many leading positions the axis has: those i with 2 * i < E.
  static int leadingCount(int srcLength, int dstLength) {
    return axisLeadingCount(srcLength, dstLength);
  }

 private:
  static void computeOne(int i, float ratio, int last, IndexT* index, WeightT* weight) {
    const float centre = static_cast<float>(i) + 0.5f;
    const float f = std::fmaf(centre, ratio, -0.5f);
    const int k = static_cast<int>(std::floor(f));
    *index = static_cast<IndexT>(std::clamp(k, 0, last));
    const float t = static_cast<float>(k + 1) - f;
    *weight = static_cast<WeightT>(static_cast<int>(t * static_cast<float>(kOne)));
  }

  // Four positions at once; the same single-precision steps lane by lane.
  static void computeFour(int i, float ratio, int last, IndexT* index, WeightT* weight) {
    static const int32_t kLane[4] = {0, 1, 2, 3};
    const int32x4_t positions = vaddq_s32(vld1q_s32(kLane), vdupq_n_s32(i));
    const float32x4_t centre = vaddq_f32(vcvtq_f32_s32(positions), vdupq_n_f32(0.5f));
    const float32x4_t f = vfmaq_f32(vdupq_n_f32(-0.5f), centre, vdupq_n_f32(ratio));
    const int32x4_t k = vcvtmq_s32_f32(f);
    const int32x4_t clamped = vminq_s32(vmaxq_s32(k, vdupq_n_s32(0)), vdupq_n_s32(last));
    const float32x4_t t = vsubq_f32(vcvtq_f32_s32(vaddq_s32(k, vdupq_n_s32(1))), f);
    const int32x4_t w = vcvtq_s32_f32(vmulq_f32(t, vdupq_n_f32(static_cast<float>(kOne))));
    int32_t idx[4];
    int32_t wt[4];
    vst1q_s32(idx, clamped);
    vst1q_s32(wt, w);
    for (int lane = 0; lane < 4; ++lane) {
      index[lane] = static_cast<IndexT>(idx[lane]);
      weight[lane] = static_cast<WeightT>(wt[lane]);
    }
  }
};

using BilinearCoeffs = BilinearCoefficients<int, unsigned char, 7>;

// The tables of one axis, from the free store, zero-filled before filling.
struct BilinearAxis {
  std::unique_ptr<int[]> index;
  std::unique_ptr<unsigned char[]> weight;
  int leading = 0;  // positions that take source pixel 0 alone

  BilinearAxis(int srcLength, int dstLength)
      : index(new int[dstLength]()), weight(new unsigned char[dstLength]()),
        leading(BilinearCoeffs::leadingCount(srcLength, dstLength)) {
    BilinearCoeffs::computeTables(srcLength, dstLength, index.get(), weight.get());
  }

  // The second tap of position i on an axis of srcLength source pixels: the
  // next source pixel, clamped to the last one; a leading position takes
  // pixel 0 for both taps.
  int secondTap(int i, int srcLength) const {
    return i < leading ? 0 : std::min(index[i] + 1, srcLength - 1);
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
