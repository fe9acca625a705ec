// The map of a block's column groups for an inverse whose projective row is
// (0, 0, c8): the same single-precision steps as the perspective map, with
// the steps that are exact identities for such a row left out.
//
// With c6 and c7 zeros (of either sign) and c8 finite and non-zero, every map
// order gives w = c8 exactly: y * c7 and x * c6 are zeros, and a zero added
// to c8 or fused onto it leaves c8. So 1 / w is the one constant r = 1 / c8,
// and X * r is X itself when r is 1. The row terms of X and Y keep the
// block's order: fma(y, c1, c2) in a full block, c2 + y * c1 in the column
// groups of a narrower or shorter one.
//
// Each pixel gets the byte offset of its top-left tap and its two fractions.
// The block's taps all lie inside the source when every floor(sx) lies in
// 0 .. srcW - 2 and every floor(sy) in 0 .. srcH - 2; then these offsets and
// fractions are the ones the perspective map gives. With finite entries and
// a finite non-zero r no source point is a NaN (a product of finite values
// and r is never one), so a point beyond the 32-bit range converts to a
// saturated index, which the range test refuses like any point outside.
#pragma once

#include <cmath>
#include <cstdint>

#include "qel/cpp/imgproc/internal/warpPerspective_layout_v00.h"
#include "qel_neon.h"

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

// The affine part of an inverse transform and the reciprocal of its w.
struct AffineMap {
  float c0, c1, c2, c3, c4, c5;
  float r;
};

// The inverse's affine part when its projective row is (0, 0, c8) with every
// entry used finite and 1 / c8 finite and non-zero; false otherwise.
inline bool affineMapOf(const float* inv, AffineMap& map) {
  if (inv[6] != 0.0f || inv[7] != 0.0f || inv[8] == 0.0f) return false;
  for (int i : {0, 1, 2, 3, 4, 5, 8}) {
    if (!std::isfinite(inv[i])) return false;
  }
  map = AffineMap{inv[0], inv[1], inv[2], inv[3], inv[4], inv[5], 1.0f / inv[8]};
  return std::isfinite(map.r) && map.r != 0.0f;
}

// The row terms of X and Y for one destination row y in the block's order.
struct AffineRow {
  float32x4_t x, y;
};

inline AffineRow affineRow(const AffineMap& m, bool fullBlock, float y) {
  const float rowX = fullBlock ? std::fmaf(y, m.c1, m.c2) : m.c2 + y * m.c1;
  const float rowY = fullBlock ? std::fmaf(y, m.c4, m.c5) : m.c5 + y * m.c4;
  return {vdupq_n_f32(rowX), vdupq_n_f32(rowY)};
}

// The columns of a group of four as floats.
inline float32x4_t groupColumns(int x) {
  static const int32_t kLanes[4] = {0, 1, 2, 3};
  return vcvtq_f32_s32(vaddq_s32(vdupq_n_s32(x), vld1q_s32(kLanes)));
}

// Four pixels of a row: floor(sx) and floor(sy) as unsigned integers (a
// negative one compares as a large one) and the fractions.
struct AffineFour {
  uint32x4_t x0, y0;
  float32x4_t fx, fy;
};

template <bool kUnitReciprocal>
[[gnu::always_inline]] inline AffineFour mapAffineFour(const AffineRow& row, float32x4_t xs,
                                                       float32x4_t c0, float32x4_t c3,
                                                       float32x4_t r) {
  float32x4_t sx = vfmaq_f32(row.x, xs, c0);
  float32x4_t sy = vfmaq_f32(row.y, xs, c3);
  if (!kUnitReciprocal) {
    sx = vmulq_f32(sx, r);
    sy = vmulq_f32(sy, r);
  }
  const float32x4_t fx0 = vrndmq_f32(sx);
  const float32x4_t fy0 = vrndmq_f32(sy);
  return {vreinterpretq_u32_s32(vcvtq_s32_f32(fx0)), vreinterpretq_u32_s32(vcvtq_s32_f32(fy0)),
          vsubq_f32(sx, fx0), vsubq_f32(sy, fy0)};
}

// The top-left taps' byte offsets. Unsigned: the offsets of points outside
// (never used) wrap without overflow.
[[gnu::always_inline]] inline int32x4_t topLeftOffsets(const AffineFour& p, uint32_t srcStride) {
  return vreinterpretq_s32_u32(vmlaq_n_u32(vmulq_n_u32(p.y0, srcStride), p.x0, 3u));
}

// The largest floor(sx) and floor(sy) met so far, as unsigned integers: all
// taps lie inside when they are at most srcW - 2 and srcH - 2.
struct AffineRange {
  uint32x4_t x = vdupq_n_u32(0);
  uint32x4_t y = vdupq_n_u32(0);

  void add(const AffineFour& p) {
    x = vmaxq_u32(x, p.x0);
    y = vmaxq_u32(y, p.y0);
  }
  bool inside(int srcW, int srcH) const {
    return srcW >= 2 && srcH >= 2 && vmaxvq_u32(x) <= static_cast<uint32_t>(srcW - 2) &&
           vmaxvq_u32(y) <= static_cast<uint32_t>(srcH - 2);
  }
};

// The tables of the grouped columns of one block: row j of the block at
// entry kBlockSize * j.
struct AffineBlockTables {
  int32_t offset[kBlockSize * kBlockSize];
  float fx[kBlockSize * kBlockSize];
  float fy[kBlockSize * kBlockSize];
};

template <bool kUnitReciprocal>
[[gnu::always_inline]] inline void mapAffineGroup(const AffineRow& row, float32x4_t xs,
                                                  float32x4_t c0, float32x4_t c3, float32x4_t r,
                                                  uint32_t srcStride, AffineRange& range,
                                                  AffineBlockTables& t, int at) {
  const AffineFour p = mapAffineFour<kUnitReciprocal>(row, xs, c0, c3, r);
  range.add(p);
  vst1q_f32(t.fx + at, p.fx);
  vst1q_f32(t.fy + at, p.fy);
  vst1q_s32(t.offset + at, topLeftOffsets(p, srcStride));
}

// The columns bx .. bx + 4 * groups - 1 of rows by .. by + bh - 1 into the
// tables; true when every tap of them lies inside the source. `fullBlock`
// picks the row terms' order.
template <bool kUnitReciprocal>
inline bool mapAffineGroups(const AffineMap& m, bool fullBlock, int bx, int by, int groups, int bh,
                            int srcW, int srcH, int srcStride, AffineBlockTables& t) {
  const float32x4_t c0 = vdupq_n_f32(m.c0);
  const float32x4_t c3 = vdupq_n_f32(m.c3);
  const float32x4_t r = vdupq_n_f32(m.r);
  const uint32_t stride = static_cast<uint32_t>(srcStride);
  const float32x4_t xs0 = groupColumns(bx);
  const float32x4_t four = vdupq_n_f32(4.0f);
  // Whole numbers below 2^24 add exactly: xs + 4 is the next group's columns.
  const float32x4_t xs1 = vaddq_f32(xs0, four);
  const float32x4_t xs2 = vaddq_f32(xs1, four);
  const float32x4_t xs3 = vaddq_f32(xs2, four);
  AffineRange range;
  for (int j = 0; j < bh; ++j) {
    const AffineRow row = affineRow(m, fullBlock, static_cast<float>(by + j));
    const int at = kBlockSize * j;
    mapAffineGroup<kUnitReciprocal>(row, xs0, c0, c3, r, stride, range, t, at);
    if (groups > 1) mapAffineGroup<kUnitReciprocal>(row, xs1, c0, c3, r, stride, range, t, at + 4);
    if (groups > 2) mapAffineGroup<kUnitReciprocal>(row, xs2, c0, c3, r, stride, range, t, at + 8);
    if (groups > 3) {
      mapAffineGroup<kUnitReciprocal>(row, xs3, c0, c3, r, stride, range, t, at + 12);
    }
  }
  return range.inside(srcW, srcH);
}

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
