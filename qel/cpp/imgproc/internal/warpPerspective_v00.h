// Perspective warp of three-channel 8-bit images with bilinear sampling and a
// constant border colour.
//
// The destination is cut into blocks of 16 x 16 pixels (narrower and shorter
// blocks at the right and bottom edges). For each block the destination
// pixels are mapped back into the source through the inverted transform
// (a tap table of four source byte offsets per pixel, -1 for a tap outside,
// and a fraction table of fx, fy), then interpolated. The map's row terms
// are evaluated in one of three prescribed orders of fused steps, depending
// on the block's shape and the pixel's column group, so the bytes are fixed.
// A source point that is not finite or lies beyond the 32-bit range reads as
// outside: all four taps take the border colour.
//
// The columns in groups of four (all sixteen of a full block) are mapped and
// interpolated four at a time with the same steps in vector registers; the
// columns after the last group one at a time.
//
// An inverse whose projective row is (0, 0, c8) (an affine transform) takes a
// shorter path with the same bytes. Its blocks are judged from their corner
// pixels (warpPerspective_affine_map_v00.h): a block whose column groups have
// all their taps inside the source is mapped without the per-pixel division
// and interpolated without the border select from two loads a pixel
// (warpPerspective_remap_inside_v00.h); one whose groups have all their taps
// outside takes the border colour; a block across the source's edge is
// mapped and interpolated as any other. Blocks of sixteen columns inside the
// source and side by side in a band are warped together row by row, and a
// band's blocks of sixteen columns are first judged together from the
// corners of them all. With the generic bodies forced every block takes the
// perspective steps.
//
// warpPerspectiveBlocks warps only the blocks of the destination's grid that
// meet a rectangle, warpPerspectiveBlockRows those that meet a span of
// columns chosen for each band of block rows: each block with the bytes the
// whole warp gives it, since a block's map depends on its place and shape in
// the grid alone. With the generic bodies forced both warp the whole
// destination, the reference of the part.
//
// Nothing is checked: the front guarantees buffers, positive sizes and
// positive strides.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <cstring>

#include "qel/core/dispatch_control.h"
#include "qel/cpp/imgproc/internal/warpPerspective_affine_map_v00.h"
#include "qel/cpp/imgproc/internal/warpPerspective_invert_v00.h"
#include "qel/cpp/imgproc/internal/warpPerspective_layout_v00.h"
#include "qel/cpp/imgproc/internal/warpPerspective_map_vector_v00.h"
#include "qel/cpp/imgproc/internal/warpPerspective_remap_inside_v00.h"
#include "qel/cpp/imgproc/internal/warpPerspective_remap_vector_v00.h"
#include "qel/qel_types.h"

// GCC's scheduling before register allocation spreads the four column
// groups of a row of warpInsideSixteens over each other until the vector
// registers run out and values spill to the stack; the function is compiled
// without it (a fifth fewer instructions there). Other compilers take the
// function as it is.
#if defined(__GNUC__) && !defined(__clang__)
#define QEL_WARP_NO_PRESCHEDULING [[gnu::optimize("no-schedule-insns")]]
#else
#define QEL_WARP_NO_PRESCHEDULING
#endif

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

// How the row terms of one map coordinate are combined (see the header).
enum class MapOrder {
  kFullBlock,      // fma(x, c0, fma(y, c1, c2))
  kColumnGroup,    // fma(x, c0, c2 + y * c1)
  kLeftoverColumn  // fma(x, c0, y * c1) + c2
};

// The part of a coordinate that depends on the row alone, for the orders of
// the column groups: fma(y, c1, c2) for a full block, c2 + y * c1 otherwise.
inline float rowTerm(MapOrder order, float y, float c1, float c2) {
  return order == MapOrder::kFullBlock ? std::fmaf(y, c1, c2) : c2 + y * c1;
}

inline float projectCoordinate(MapOrder order, float x, float y, float c0, float c1, float c2) {
  if (order == MapOrder::kLeftoverColumn) return std::fmaf(x, c0, y * c1) + c2;
  return std::fmaf(x, c0, rowTerm(order, y, c1, c2));
}

// floor(v) as an integer when it is finite and within the 32-bit range.
inline bool floorToInt(float v, float& floored, int64_t& index) {
  floored = std::floor(v);
  if (!(floored >= -2147483648.0f && floored < 2147483648.0f)) return false;
  index = static_cast<int64_t>(floored);
  return true;
}

inline int tapOffset(int64_t a, int64_t b, int srcW, int srcH, int srcStride) {
  if (a < 0 || a >= srcW || b < 0 || b >= srcH) return kOutside;
  return static_cast<int>(b * srcStride + 3 * a);
}

// Bilinear interpolation of one channel in the prescribed fused order.
inline uint8_t interpolateChannel(float tl, float tr, float bl, float br, float fx, float fy) {
  const float a = 1.0f - fx;
  const float top = std::fmaf(fx, tr, a * tl);
  const float d = std::fmaf(fx, br, std::fmaf(a, bl, -top));
  const float v = std::round(std::fmaf(d, fy, top));
  if (!(v > 0.0f)) return 0;
  if (v > 255.0f) return 255;
  return static_cast<uint8_t>(v);
}

template <typename T, typename F, int kChannels, int kVersion, qel::InterpMode Interp,
          qel::BorderType Border, typename G, int kZero, bool kOption>
class WarpPerspective_v00 {
  static_assert(sizeof(T) == 1 && kChannels == 3 && kVersion == 1, "three-channel bytes only");
  static_assert(Interp == qel::InterpMode::BILINEAR && Border == qel::BorderType::CONSTANT,
                "bilinear sampling with a constant border only");
  static_assert(kZero == 0 && !kOption, "one instance");

 public:
  int warpPerspective(const T* src, const F* transform, T* dst, int srcW, int srcH, int dstW,
                      int dstH, int srcStride, int dstStride, const T* border) const {
    return warpPerspectiveBlocks(src, transform, dst, srcW, srcH, dstW, dstH, srcStride, dstStride,
                                 border, 0, 0, dstW, dstH);
  }

  // The blocks of the destination's grid that meet the rectangle of columns
  // x .. x + w - 1 and rows y .. y + h - 1 (clipped to the destination; an
  // empty one warps nothing); the other pixels are left as they are.
  int warpPerspectiveBlocks(const T* src, const F* transform, T* dst, int srcW, int srcH, int dstW,
                            int dstH, int srcStride, int dstStride, const T* border, int x, int y,
                            int w, int h) const {
    const int64_t top = y, bottom = static_cast<int64_t>(y) + h;
    const auto columns = [&](int by) {
      return h >= 1 && by < bottom && by + kBlockSize > top ? ColumnSpan{x, w} : ColumnSpan{0, 0};
    };
    return warpBands(src, transform, dst, srcW, srcH, dstW, dstH, srcStride, dstStride, border,
                     columns);
  }

  // Columns x .. x + w - 1 (none for w < 1).
  struct ColumnSpan {
    int x, w;
  };

  // For each band of block rows k (destination rows 16k .. 16k + 15), the
  // blocks that meet the columns spans[k] (clipped to the destination);
  // `spans` holds one entry a band. The other pixels are left as they are.
  int warpPerspectiveBlockRows(const T* src, const F* transform, T* dst, int srcW, int srcH,
                               int dstW, int dstH, int srcStride, int dstStride, const T* border,
                               const ColumnSpan* spans) const {
    const auto columns = [spans](int by) { return spans[by / kBlockSize]; };
    return warpBands(src, transform, dst, srcW, srcH, dstW, dstH, srcStride, dstStride, border,
                     columns);
  }

  void calcWarpMapIndexPerBlock(const float* inv, int32_t* taps, float* fractions, int bx, int by,
                                int bw, int bh, int srcW, int srcH, int srcStride, int tapPitch,
                                int fractionPitch) const {
    if (bw < 1 || bh < 1) return;
    const bool fullBlock = bw == kBlockSize && bh == kBlockSize;
    const MapOrder groupOrder = fullBlock ? MapOrder::kFullBlock : MapOrder::kColumnGroup;
    const int groupedColumns = bw - bw % 4;
    for (int j = 0; j < bh; ++j) {
      int32_t* tapRow = byteOffset(taps, static_cast<ptrdiff_t>(j) * tapPitch);
      float* fractionRow = byteOffset(fractions, static_cast<ptrdiff_t>(j) * fractionPitch);
      const float y = static_cast<float>(by + j);
      const RowTerms terms{rowTerm(groupOrder, y, inv[7], inv[8]),
                           rowTerm(groupOrder, y, inv[1], inv[2]),
                           rowTerm(groupOrder, y, inv[4], inv[5])};
      int i = 0;
      for (; i < groupedColumns; i += 4) {
        mapFourPixels(inv, terms, bx + i, srcW, srcH, srcStride, tapRow + 4 * i,
                      fractionRow + 2 * i);
      }
      for (; i < bw; ++i) {
        mapPixel(inv, MapOrder::kLeftoverColumn, static_cast<float>(bx + i), y, srcW, srcH,
                 srcStride, tapRow + 4 * i, fractionRow + 2 * i);
      }
    }
  }

  void remapBlock(const T* src, T* dst, const int32_t* taps, const float* fractions, int bx, int by,
                  int bw, int bh, int srcStride, int dstStride, int tapPitch, int fractionPitch,
                  const T* border) const {
    (void)srcStride;
    if (bw < 1 || bh < 1) return;
    for (int j = 0; j < bh; ++j) {
      const int32_t* tapRow = byteOffset(taps, static_cast<ptrdiff_t>(j) * tapPitch);
      const float* fractionRow = byteOffset(fractions, static_cast<ptrdiff_t>(j) * fractionPitch);
      T* out = dst + static_cast<ptrdiff_t>(by + j) * dstStride + static_cast<ptrdiff_t>(bx) * 3;
      int i = 0;
      if (bw == kBlockSize) {
        interpolateSixteen(src, tapRow, fractionRow, border, out);
        i = kBlockSize;
      }
      for (; i + 4 <= bw; i += 4) {
        interpolateFour(src, tapRow + 4 * i, fractionRow + 2 * i, border, out + 3 * i);
      }
      for (; i < bw; ++i) {
        interpolatePixel(src, tapRow + 4 * i, fractionRow[2 * i], fractionRow[2 * i + 1], border,
                         out + 3 * i);
      }
    }
  }

 private:
  struct Block {
    int x, y, w, h;
  };

  // The blocks of each band of block rows (origin by) that meet the columns
  // columnsOf(by) clipped to the destination; every block with the generic
  // bodies forced.
  template <typename ColumnsOf>
  int warpBands(const T* src, const F* transform, T* dst, int srcW, int srcH, int dstW, int dstH,
                int srcStride, int dstStride, const T* border, const ColumnsOf& columnsOf) const {
    const bool generic = core::genericBodiesForced();
    float inv[9];
    invertTransform(transform, inv);
    AffineMap affine{};
    const bool isAffine = !generic && affineMapOf(inv, affine);
    std::unique_ptr<int32_t[]> taps(new int32_t[kBlockSize * kBlockSize * 4]());
    std::unique_ptr<float[]> fractions(new float[kBlockSize * kBlockSize * 2]());
    std::unique_ptr<AffineBlockTables> inside(isAffine ? new AffineBlockTables() : nullptr);
    for (int by = 0; by < dstH; by += kBlockSize) {
      const ColumnSpan span = generic ? ColumnSpan{0, dstW} : columnsOf(by);
      const int64_t left = span.x < 0 ? 0 : span.x;
      const int64_t end = static_cast<int64_t>(span.x) + span.w;
      const int64_t right = end > dstW ? dstW : end;
      if (span.w < 1 || left >= right) continue;
      const int bh = dstH - by < kBlockSize ? dstH - by : kBlockSize;
      const int first = static_cast<int>(left - left % kBlockSize);
      InsideRun run{0, by, 0, bh};
      const int rest = isAffine ? warpBandRun(src, dst, affine, first, static_cast<int>(right),
                                              by, bh, srcW, srcH, dstW, srcStride, dstStride)
                                : first;
      for (int bx = rest; bx < right; bx += kBlockSize) {
        const int bw = dstW - bx < kBlockSize ? dstW - bx : kBlockSize;
        const Block block{bx, by, bw, bh};
        const BlockTaps where = isAffine ? affineTapsOf(affine, block, srcW, srcH)
                                         : BlockTaps::kAcross;
        if (extendsRun(run, block, where, srcStride)) continue;
        warpInsideRun(src, dst, affine, run, srcH, srcStride, dstStride);
        run.blocks = 0;
        if (warpAffineBlock(src, dst, inv, block, where, srcW, srcH, srcStride, dstStride, border,
                            affine, inside.get())) {
          continue;
        }
        calcWarpMapIndexPerBlock(inv, taps.get(), fractions.get(), bx, by, bw, bh, srcW, srcH,
                                 srcStride, kTapPitchBytes, kFractionPitchBytes);
        remapBlock(src, dst, taps.get(), fractions.get(), bx, by, bw, bh, srcStride, dstStride,
                   kTapPitchBytes, kFractionPitchBytes, border);
      }
      warpInsideRun(src, dst, affine, run, srcH, srcStride, dstStride);
    }
    return 0;
  }

  // Where the taps of an affine block's grouped columns lie (see
  // warpPerspective_affine_map_v00.h); kAcross for a block without a group.
  static BlockTaps affineTapsOf(const AffineMap& affine, const Block& b, int srcW, int srcH) {
    const int groups = b.w / 4;
    if (groups == 0) return BlockTaps::kAcross;
    const bool fullBlock = b.w == kBlockSize && b.h == kBlockSize;
    return affineTaps(affine, fullBlock, b.x, b.y, 4 * groups, b.h, srcW, srcH);
  }

  // Blocks of sixteen columns side by side in one band of block rows, all
  // with their taps inside the source: columns x .. x + 16 * blocks - 1 of
  // rows y .. y + h - 1.
  struct InsideRun {
    int x, y, blocks, h;
  };

  // Column numbers below this are integers that single precision holds, and
  // so are the sums of steps of four that give a run's later groups.
  static constexpr int64_t kExactColumns = int64_t{1} << 24;

  // Adds the block to the run when it is sixteen columns wide, has all its
  // taps inside the source (whose rows lie at least ten bytes apart: the
  // bottom loads start kBottomShift bytes before a tap of the second row, see
  // warpPerspective_remap_inside_v00.h), lies below kExactColumns and
  // continues the run or starts one.
  static bool extendsRun(InsideRun& run, const Block& b, BlockTaps where, int srcStride) {
    if (where != BlockTaps::kInside || b.w != kBlockSize ||
        srcStride < InsideTapIndices::kBottomShift || b.x + int64_t{kBlockSize} > kExactColumns ||
        (run.blocks > 0 && run.x + kBlockSize * run.blocks != b.x)) {
      return false;
    }
    if (run.blocks == 0) run.x = b.x;
    ++run.blocks;
    return true;
  }

  // The band's blocks of sixteen columns from column `first` on (those
  // before `right`) as one run when their taps all lie inside the source,
  // judged together from the corners of them all: the blocks of sixteen
  // columns of a band share their map order, so the argument of
  // warpPerspective_affine_map_v00.h holds for their union. The first column
  // not warped: `first` when they are fewer than two or not all inside.
  static int warpBandRun(const T* src, T* dst, const AffineMap& affine, int first, int right,
                         int by, int bh, int srcW, int srcH, int dstW, int srcStride,
                         int dstStride) {
    // The end of the last block of sixteen columns that meets `right`.
    const int64_t wholeEnd = dstW - dstW % kBlockSize;
    const int64_t blocksEnd = (int64_t{right} + kBlockSize - 1) / kBlockSize * kBlockSize;
    const int64_t end = blocksEnd < wholeEnd ? blocksEnd : wholeEnd;
    if (end - first < 2 * kBlockSize || end > kExactColumns ||
        srcStride < InsideTapIndices::kBottomShift) {
      return first;
    }
    const int columns = static_cast<int>(end - first);
    const bool fullBlock = bh == kBlockSize;
    if (affineTaps(affine, fullBlock, first, by, columns, bh, srcW, srcH) != BlockTaps::kInside) {
      return first;
    }
    warpInsideRun(src, dst, affine, {first, by, columns / kBlockSize, bh}, srcH, srcStride,
                  dstStride);
    return static_cast<int>(end);
  }

  static void warpInsideRun(const T* src, T* dst, const AffineMap& affine, const InsideRun& run,
                            int srcH, int srcStride, int dstStride) {
    if (run.blocks == 0) return;
    const bool unit = affine.r == 1.0f;
    const bool floats = static_cast<int64_t>(srcH - 1) * srcStride <= kFloatOffsetLimit;
    if (unit && floats) {
      warpInsideSixteens<true, true>(src, dst, affine, run, srcStride, dstStride);
    } else if (unit) {
      warpInsideSixteens<true, false>(src, dst, affine, run, srcStride, dstStride);
    } else if (floats) {
      warpInsideSixteens<false, true>(src, dst, affine, run, srcStride, dstStride);
    } else {
      warpInsideSixteens<false, false>(src, dst, affine, run, srcStride, dstStride);
    }
  }

  // A block of an affine inverse (not in a run) whose grouped columns have
  // their taps all inside the source (mapped into the tables and interpolated
  // from two loads a pixel) or all outside it (the border colour, which four
  // border taps interpolate to whatever the fractions); the columns after the
  // groups as the perspective steps do. false, with nothing written, for a
  // block without a group (kAcross), with taps on both sides of the source's
  // edge, or inside a source whose rows lie fewer than ten bytes apart.
  static bool warpAffineBlock(const T* src, T* dst, const float* inv, const Block& b,
                              BlockTaps where, int srcW, int srcH, int srcStride, int dstStride,
                              const T* border, const AffineMap& affine, AffineBlockTables* t) {
    if (where == BlockTaps::kAcross ||
        (where == BlockTaps::kInside && srcStride < InsideTapIndices::kBottomShift)) {
      return false;
    }
    const int groups = b.w / 4;
    const bool fullBlock = b.w == kBlockSize && b.h == kBlockSize;
    if (where == BlockTaps::kInside) {
      if (affine.r == 1.0f) {
        mapAffineGroups<true>(affine, fullBlock, b.x, b.y, groups, b.h, srcStride, *t);
      } else {
        mapAffineGroups<false>(affine, fullBlock, b.x, b.y, groups, b.h, srcStride, *t);
      }
      interpolateInsideGroups(src, dst, b, groups, srcStride, dstStride, *t);
    } else {
      fillGroups(dst, b, groups, dstStride, border);
    }
    for (int j = 0; j < b.h && 4 * groups < b.w; ++j) {
      T* out = dst + static_cast<ptrdiff_t>(b.y + j) * dstStride + static_cast<ptrdiff_t>(b.x) * 3;
      for (int i = 4 * groups; i < b.w; ++i) {
        int32_t tap[4];
        float fraction[2];
        mapPixel(inv, MapOrder::kLeftoverColumn, static_cast<float>(b.x + i),
                 static_cast<float>(b.y + j), srcW, srcH, srcStride, tap, fraction);
        interpolatePixel(src, tap, fraction[0], fraction[1], border, out + 3 * i);
      }
    }
    return true;
  }

  // The rows of a run, sixteen columns at a time: mapped and interpolated
  // four at a time and stored sixteen at a time; with kFloatOffsets (a
  // source whose (srcH - 1) * stride is at most kFloatOffsetLimit) the
  // top-left offsets in single precision. The columns of the groups after
  // the first are the first's plus steps of four, exact below kExactColumns.
  template <bool kUnitReciprocal, bool kFloatOffsets>
  [[gnu::noinline]] QEL_WARP_NO_PRESCHEDULING static void warpInsideSixteens(
      const T* src, T* dst, const AffineMap& m, const InsideRun& run, int srcStride,
      int dstStride) {
    // Copies: the rows' stores could alias the records the references name.
    const AffineMap map = m;
    const int x = run.x, y = run.y, blocks = run.blocks, h = run.h;
    const bool fullBlock = h == kBlockSize;
    const AffineSteps steps{vdupq_n_f32(map.c0),
                            vdupq_n_f32(map.c3),
                            vdupq_n_f32(map.r),
                            vdupq_n_f32(static_cast<float>(srcStride)),
                            vdupq_n_f32(3.0f),
                            static_cast<uint32_t>(srcStride)};
    const float32x4_t first = groupColumns(x);
    const float32x4_t next = vdupq_n_f32(4.0f);
    const T* below = src + srcStride - InsideTapIndices::kBottomShift;
    const InsideTapIndices index;
    T* rowOut = dst + static_cast<ptrdiff_t>(y) * dstStride + static_cast<ptrdiff_t>(x) * 3;
    for (int j = 0; j < h; ++j, rowOut += dstStride) {
      const AffineRow row = affineRow(map, fullBlock, static_cast<float>(y + j));
      float32x4_t xs = first;
      T* out = rowOut;
      for (int k = 0; k < blocks; ++k, out += 3 * kBlockSize) {
        const InsideGroup p0 =
            warpInsideFour<kUnitReciprocal, kFloatOffsets>(src, below, row, xs, steps, index);
        xs = vaddq_f32(xs, next);
        const InsideGroup p1 =
            warpInsideFour<kUnitReciprocal, kFloatOffsets>(src, below, row, xs, steps, index);
        xs = vaddq_f32(xs, next);
        const InsideEight low = insideEightOf(p0, p1);
        const InsideGroup p2 =
            warpInsideFour<kUnitReciprocal, kFloatOffsets>(src, below, row, xs, steps, index);
        xs = vaddq_f32(xs, next);
        const InsideGroup p3 =
            warpInsideFour<kUnitReciprocal, kFloatOffsets>(src, below, row, xs, steps, index);
        xs = vaddq_f32(xs, next);
        storeInsideSixteen(low, insideEightOf(p2, p3), out);
      }
    }
  }

  // The coefficients of the affine map's per-pixel steps, in vectors, and
  // the source's stride (also as a float in a vector) for the offsets.
  struct AffineSteps {
    float32x4_t c0, c3, r, strideFloat, three;
    uint32_t stride;
  };

  // A group of four pixels of a row (columns `xs`) mapped and interpolated.
  template <bool kUnitReciprocal, bool kFloatOffsets>
  [[gnu::always_inline]] static InsideGroup warpInsideFour(const T* src, const T* below,
                                                           const AffineRow& row, float32x4_t xs,
                                                           const AffineSteps& k,
                                                           const InsideTapIndices& index) {
    const AffineFour p = mapAffineFour<kUnitReciprocal>(row, xs, k.c0, k.c3, k.r);
    int32_t offset[4];
    vst1q_s32(offset, kFloatOffsets ? topLeftOffsetsOfFloors(p, k.strideFloat, k.three)
                                    : topLeftOffsets(p, k.stride));
    return interpolateInsideFour(src, below, offset, p.fx, p.fy, index);
  }

  static void interpolateInsideGroups(const T* src, T* dst, const Block& b, int groups,
                                      int srcStride, int dstStride, const AffineBlockTables& t) {
    const T* below = src + srcStride - InsideTapIndices::kBottomShift;
    const InsideTapIndices index;
    for (int j = 0; j < b.h; ++j) {
      T* out = dst + static_cast<ptrdiff_t>(b.y + j) * dstStride + static_cast<ptrdiff_t>(b.x) * 3;
      const int32_t* offset = t.offset + kBlockSize * j;
      const float* fx = t.fx + kBlockSize * j;
      const float* fy = t.fy + kBlockSize * j;
      int i = 0;
      for (; i + 8 <= 4 * groups; i += 8) {
        interpolateInsideEight(src, below, offset + i, vld1q_f32(fx + i), vld1q_f32(fy + i),
                               vld1q_f32(fx + i + 4), vld1q_f32(fy + i + 4), index, out + 3 * i);
      }
      if (i < 4 * groups) {
        interpolateInsideGroup(src, below, offset + i, vld1q_f32(fx + i), vld1q_f32(fy + i),
                               index, out + 3 * i);
      }
    }
  }

  // The grouped columns of every row of the block in the border colour.
  static void fillGroups(T* dst, const Block& b, int groups, int dstStride, const T* border) {
    const uint8x16x3_t colour = {{vdupq_n_u8(border[0]), vdupq_n_u8(border[1]),
                                  vdupq_n_u8(border[2])}};
    const int bh = b.h;
    T* out = dst + static_cast<ptrdiff_t>(b.y) * dstStride + static_cast<ptrdiff_t>(b.x) * 3;
    if (groups == 4) {
      for (int j = 0; j < bh; ++j, out += dstStride) vst3q_u8(out, colour);
      return;
    }
    uint8_t row[3 * kBlockSize];
    vst3q_u8(row, colour);
    const size_t bytes = static_cast<size_t>(12 * groups);
    for (int j = 0; j < bh; ++j, out += dstStride) std::memcpy(out, row, bytes);
  }

  template <typename E>
  static E* byteOffset(E* base, ptrdiff_t bytes) {
    return reinterpret_cast<E*>(reinterpret_cast<uintptr_t>(base) + bytes);
  }

  static void mapPixel(const float* inv, MapOrder order, float x, float y, int srcW, int srcH,
                       int srcStride, int32_t* tap, float* fraction) {
    const float w = projectCoordinate(order, x, y, inv[6], inv[7], inv[8]);
    const float X = projectCoordinate(order, x, y, inv[0], inv[1], inv[2]);
    const float Y = projectCoordinate(order, x, y, inv[3], inv[4], inv[5]);
    const float r = 1.0f / w;
    const float sx = X * r;
    const float sy = Y * r;
    float fx0 = 0.0f;
    float fy0 = 0.0f;
    int64_t x0 = 0;
    int64_t y0 = 0;
    if (!floorToInt(sx, fx0, x0) || !floorToInt(sy, fy0, y0)) {
      for (int k = 0; k < 4; ++k) tap[k] = kOutside;
      fraction[0] = 0.0f;
      fraction[1] = 0.0f;
      return;
    }
    tap[0] = tapOffset(x0, y0, srcW, srcH, srcStride);
    tap[1] = tapOffset(x0 + 1, y0, srcW, srcH, srcStride);
    tap[2] = tapOffset(x0, y0 + 1, srcW, srcH, srcStride);
    tap[3] = tapOffset(x0 + 1, y0 + 1, srcW, srcH, srcStride);
    fraction[0] = sx - fx0;
    fraction[1] = sy - fy0;
  }

  // A whole block row: four groups of four pixels, one interleaving store.
  static void interpolateSixteen(const T* src, const int32_t* tap, const float* fraction,
                                 const T* border, T* out) {
    const FourPixels p0 = interpolateFourPixels(src, tap, fraction, border);
    const FourPixels p1 = interpolateFourPixels(src, tap + 16, fraction + 8, border);
    const FourPixels p2 = interpolateFourPixels(src, tap + 32, fraction + 16, border);
    const FourPixels p3 = interpolateFourPixels(src, tap + 48, fraction + 24, border);
    const uint8x8x3_t low = narrowEight(p0, p1);
    const uint8x8x3_t high = narrowEight(p2, p3);
    const uint8x16x3_t bytes = {{vcombine_u8(low.val[0], high.val[0]),
                                 vcombine_u8(low.val[1], high.val[1]),
                                 vcombine_u8(low.val[2], high.val[2])}};
    vst3q_u8(out, bytes);
  }

  // Four pixels of a narrower block row: twelve bytes written.
  static void interpolateFour(const T* src, const int32_t* tap, const float* fraction,
                              const T* border, T* out) {
    const FourPixels p = interpolateFourPixels(src, tap, fraction, border);
    uint8_t bytes[24];
    vst3_u8(bytes, narrowEight(p, p));
    std::memcpy(out, bytes, 12);
  }

  static float tapValue(const T* src, int32_t offset, int channel, const T* border) {
    return static_cast<float>(offset == kOutside ? border[channel] : src[offset + channel]);
  }

  static void interpolatePixel(const T* src, const int32_t* tap, float fx, float fy,
                               const T* border, T* out) {
    for (int c = 0; c < 3; ++c) {
      out[c] = static_cast<T>(interpolateChannel(
          tapValue(src, tap[0], c, border), tapValue(src, tap[1], c, border),
          tapValue(src, tap[2], c, border), tapValue(src, tap[3], c, border), fx, fy));
    }
  }
};

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
