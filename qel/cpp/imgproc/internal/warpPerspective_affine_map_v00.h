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
// Each pixel gets the byte offset of its top-left tap and its two fractions;
// for a pixel whose four taps lie inside the source (floor(sx) in
// 0 .. srcW - 2, floor(sy) in 0 .. srcH - 2) they are the perspective map's.
// With finite entries and a finite non-zero r no coordinate is a NaN: the
// steps add or fuse products of finite values onto finite or infinite terms
// and scale by r. A point beyond the 32-bit range converts to a saturated
// index, which tests as outside like any other point outside.
//
// The whole block is judged from its corners. Every step is monotone: with
// the row term fixed, fma(x, c0, t) moves with x in the direction of c0's
// sign (the exact value does, and rounding keeps order); the row term moves
// with y in the direction of c1's sign, and fma(x, c0, t) with t; scaling by r
// and floor keep or reverse order alike for every pixel, as the saturating
// conversion keeps it. So over the block's grouped columns and rows floor(sx)
// and floor(sy) take their least and greatest values at the four corner
// pixels, computed with the same steps.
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

// Four pixels: floor(sx) and floor(sy) as floats and as integers, and the
// fractions.
struct AffineFour {
  float32x4_t floorX, floorY;
  int32x4_t x0, y0;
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
  return {fx0, fy0, vcvtq_s32_f32(fx0), vcvtq_s32_f32(fy0), vsubq_f32(sx, fx0), vsubq_f32(sy, fy0)};
}

// The top-left taps' byte offsets. Unsigned: the offsets of points outside
// (never used) wrap without overflow.
[[gnu::always_inline]] inline int32x4_t topLeftOffsets(const AffineFour& p, uint32_t srcStride) {
  return vreinterpretq_s32_u32(vmlaq_n_u32(
      vmulq_n_u32(vreinterpretq_u32_s32(p.y0), srcStride), vreinterpretq_u32_s32(p.x0), 3u));
}

// A source with (srcH - 1) * stride at most this has the byte offset of
// every top-left tap inside it, and the offset's row part, below 2^24: there
// single precision holds every integer.
constexpr int64_t kFloatOffsetLimit = int64_t{1} << 24;

// The top-left taps' byte offsets of four pixels whose taps lie inside such
// a source, in single precision: floor(sy) * stride, and floor(sx) * 3 fused
// onto it, are integers below 2^24, so exact, and convert as they are.
// `stride` holds the source's stride, `three` 3.
[[gnu::always_inline]] inline int32x4_t topLeftOffsetsOfFloors(const AffineFour& p,
                                                               float32x4_t stride,
                                                               float32x4_t three) {
  return vcvtq_s32_f32(vfmaq_f32(vmulq_f32(p.floorY, stride), p.floorX, three));
}

// Where a block's taps lie: all inside the source, all outside it (the
// pixels take the border colour), or some of each (or not known).
enum class BlockTaps { kInside, kOutside, kAcross };

// The taps of the grouped columns (`columns` from bx, a multiple of four) of
// rows by .. by + bh - 1, from the corner pixels (see the header).
template <bool kUnitReciprocal>
inline BlockTaps affineBlockTaps(const AffineMap& m, bool fullBlock, int bx, int by, int columns,
                                 int bh, int srcW, int srcH) {
  const AffineRow first = affineRow(m, fullBlock, static_cast<float>(by));
  const AffineRow last = affineRow(m, fullBlock, static_cast<float>(by + bh - 1));
  // Lanes: top-left, top-right, bottom-left, bottom-right.
  const AffineRow corners{vcombine_f32(vget_low_f32(first.x), vget_low_f32(last.x)),
                          vcombine_f32(vget_low_f32(first.y), vget_low_f32(last.y))};
  const float left = static_cast<float>(bx);
  const float right = static_cast<float>(bx + columns - 1);
  const float lanes[4] = {left, right, left, right};
  const AffineFour p = mapAffineFour<kUnitReciprocal>(corners, vld1q_f32(lanes), vdupq_n_f32(m.c0),
                                                      vdupq_n_f32(m.c3), vdupq_n_f32(m.r));
  const int32_t x0 = vminvq_s32(p.x0), x1 = vmaxvq_s32(p.x0);
  const int32_t y0 = vminvq_s32(p.y0), y1 = vmaxvq_s32(p.y0);
  if (x0 >= 0 && y0 >= 0 && x1 <= srcW - 2 && y1 <= srcH - 2) return BlockTaps::kInside;
  // Both columns (or rows) of every pixel's taps beyond one edge.
  if (x1 <= -2 || x0 >= srcW || y1 <= -2 || y0 >= srcH) return BlockTaps::kOutside;
  return BlockTaps::kAcross;
}

// affineBlockTaps with the reciprocal step that the map's r calls for (none
// when r is 1).
[[gnu::always_inline]] inline BlockTaps affineTaps(const AffineMap& m, bool fullBlock, int bx,
                                                   int by, int columns, int bh, int srcW,
                                                   int srcH) {
  return m.r == 1.0f ? affineBlockTaps<true>(m, fullBlock, bx, by, columns, bh, srcW, srcH)
                     : affineBlockTaps<false>(m, fullBlock, bx, by, columns, bh, srcW, srcH);
}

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
                                                  uint32_t srcStride, AffineBlockTables& t,
                                                  int at) {
  const AffineFour p = mapAffineFour<kUnitReciprocal>(row, xs, c0, c3, r);
  vst1q_f32(t.fx + at, p.fx);
  vst1q_f32(t.fy + at, p.fy);
  vst1q_s32(t.offset + at, topLeftOffsets(p, srcStride));
}

// The columns bx .. bx + 4 * groups - 1 of rows by .. by + bh - 1 into the
// tables. `fullBlock` picks the row terms' order.
template <bool kUnitReciprocal>
inline void mapAffineGroups(const AffineMap& m, bool fullBlock, int bx, int by, int groups, int bh,
                            int srcStride, AffineBlockTables& t) {
  const float32x4_t c0 = vdupq_n_f32(m.c0);
  const float32x4_t c3 = vdupq_n_f32(m.c3);
  const float32x4_t r = vdupq_n_f32(m.r);
  const uint32_t stride = static_cast<uint32_t>(srcStride);
  const float32x4_t xs0 = groupColumns(bx);
  const float32x4_t xs1 = groupColumns(bx + 4);
  const float32x4_t xs2 = groupColumns(bx + 8);
  const float32x4_t xs3 = groupColumns(bx + 12);
  for (int j = 0; j < bh; ++j) {
    const AffineRow row = affineRow(m, fullBlock, static_cast<float>(by + j));
    const int at = kBlockSize * j;
    mapAffineGroup<kUnitReciprocal>(row, xs0, c0, c3, r, stride, t, at);
    if (groups > 1) mapAffineGroup<kUnitReciprocal>(row, xs1, c0, c3, r, stride, t, at + 4);
    if (groups > 2) mapAffineGroup<kUnitReciprocal>(row, xs2, c0, c3, r, stride, t, at + 8);
    if (groups > 3) mapAffineGroup<kUnitReciprocal>(row, xs3, c0, c3, r, stride, t, at + 12);
  }
}

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
