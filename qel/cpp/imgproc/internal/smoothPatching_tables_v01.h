// Weight tables of smooth patching, in 1/256, built from the border width n:
//   rise[i] = trunc(i * 256 * r1), fall[i] = trunc((n - i) * 256 * r1),
//   TL[j][k] = trunc(j * k * 256 * r2),        TR[j][k] = trunc(j * (n - k) * 256 * r2),
//   BL[j][k] = trunc((n - j) * k * 256 * r2),  BR[j][k] = trunc((n - j) * (n - k) * 256 * r2),
// for i, j, k in 0 .. n-1, with r1 = 1/n and r2 = 1/(n*n) rounded once to
// single precision. Each entry converts the integer product to float,
// multiplies by 256 (exact), then by the reciprocal, and truncates; so an
// entry whose exact value is whole may come out one lower (n = 41 gives
// fall[0] = 255). Rows are built four entries at a time, the rest one by one,
// with the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel_neon.h"

namespace qel::cpp::imgproc::internal_smoothPatching_v01 {

inline int scaledWeight(int product, float reciprocal) {
  return static_cast<int>(static_cast<float>(product) * 256.0f * reciprocal);
}

// out[k] = scaledWeight(rowFactor * g(k), reciprocal) for k = 0 .. n-1, with
// g(k) = k when `ascending`, else n - k.
inline void fillWeightRow(int* out, int n, int rowFactor, bool ascending, float reciprocal) {
  static const int32_t kLaneOffsets[4] = {0, 1, 2, 3};
  const int32x4_t laneOffsets = vld1q_s32(kLaneOffsets);
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const int32x4_t columns = vaddq_s32(vdupq_n_s32(k), laneOffsets);
    const int32x4_t factors = ascending ? columns : vsubq_s32(vdupq_n_s32(n), columns);
    const int32x4_t products = vmulq_n_s32(factors, rowFactor);
    const float32x4_t scaled = vmulq_n_f32(vmulq_n_f32(vcvtq_f32_s32(products), 256.0f), reciprocal);
    vst1q_s32(out + k, vcvtq_s32_f32(scaled));
  }
  for (; k < n; ++k) out[k] = scaledWeight(rowFactor * (ascending ? k : n - k), reciprocal);
}

// The six tables of one call; empty for n = 0.
class SmoothPatchingTables {
 public:
  explicit SmoothPatchingTables(int n) : mN(n) {
    if (n <= 0) return;
    const size_t line = static_cast<size_t>(n);
    const size_t square = line * line;
    mRise.reset(new int[line]());
    mFall.reset(new int[line]());
    mTopLeft.reset(new int[square]());
    mTopRight.reset(new int[square]());
    mBottomLeft.reset(new int[square]());
    mBottomRight.reset(new int[square]());
    const float r1 = 1.0f / static_cast<float>(n);
    const float r2 = 1.0f / static_cast<float>(n * n);
    fillWeightRow(mRise.get(), n, 1, true, r1);
    fillWeightRow(mFall.get(), n, 1, false, r1);
    for (int j = 0; j < n; ++j) {
      const size_t row = static_cast<size_t>(j) * line;
      fillWeightRow(mTopLeft.get() + row, n, j, true, r2);
      fillWeightRow(mTopRight.get() + row, n, j, false, r2);
      fillWeightRow(mBottomLeft.get() + row, n, n - j, true, r2);
      fillWeightRow(mBottomRight.get() + row, n, n - j, false, r2);
    }
  }

  int n() const { return mN; }
  const int* rise() const { return mRise.get(); }
  const int* fall() const { return mFall.get(); }
  // Corner tables, n x n, row j (patch row inside the band) first.
  const int* topLeft() const { return mTopLeft.get(); }
  const int* topRight() const { return mTopRight.get(); }
  const int* bottomLeft() const { return mBottomLeft.get(); }
  const int* bottomRight() const { return mBottomRight.get(); }

 private:
  int mN;
  std::unique_ptr<int[]> mRise;
  std::unique_ptr<int[]> mFall;
  std::unique_ptr<int[]> mTopLeft;
  std::unique_ptr<int[]> mTopRight;
  std::unique_ptr<int[]> mBottomLeft;
  std::unique_ptr<int[]> mBottomRight;
};

}  // namespace qel::cpp::imgproc::internal_smoothPatching_v01
