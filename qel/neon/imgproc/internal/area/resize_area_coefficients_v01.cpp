/*
 * Resizes three-channel 8-bit images with two taps per axis, always rounding the horizontal blend
 * to bytes before the vertical one. Both row drivers build a column table and a row table once,
 * then walk the output from top to bottom. One driver computes its horizontal samples per output
 * byte and stores nothing, while the other keeps whole resampled rows and blends them sixteen
 * bytes at a time. The specialisations at the end bind these drivers to the engine's dispatch.
 * Source rows are still read after output rows have been written, so the two images must not
 * overlap.
 */
#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_area_table_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// The header declares this instance extern, so its code is emitted here. It can precede the bodies
// below because their specialisations are already declared in the header.
template void ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternal<AreaCoefficients>(
    const unsigned char*, unsigned char*, int, int, int, int, int, int);

namespace {

constexpr int kChannels = 3;
using Flex = ResizeBilinearFlex<unsigned char, 3, 1, 0, false>;

// Requires w <= 128, since 128u - w would wrap above that. With w = 96, first = 200 and second =
// 100 the sum is 19200 + 3200 + 64 = 22464, and the shift gives 175. A weight of 128 returns first
// unchanged.
inline uint8_t blend(uint32_t w, uint32_t first, uint32_t second) {
  return static_cast<uint8_t>((w * first + (128u - w) * second + 64u) >> 7);
}

// The column taps of a call: tables, the clamped second tap and the leading
// columns that copy source pixel 0.
struct ColumnTaps {
  ColumnTaps(int srcW, int dstW)
      : table(buildAreaAxisTable(srcW, dstW)),
        width(dstW),
        lastColumn(srcW - 1),
        leading(axisLeadingCount(srcW, dstW)) {}

  // Channel c of output column x of source row `row`, resampled horizontally.
  uint8_t resample(const unsigned char* row, int x, int c) const {
    const int32_t i = table.index[x];
    const unsigned char* first = row + static_cast<ptrdiff_t>(kChannels) * i;
    // Leading columns ignore the table weight and the second tap.
    if (x < leading) return first[c];
    // At the right edge both taps become the same pixel, and the blend returns it whatever the
    // weight, because the two weights add up to 128.
    const int32_t j = std::min(i + 1, lastColumn);
    const unsigned char* second = row + static_cast<ptrdiff_t>(kChannels) * j;
    return blend(table.weight[x], first[c], second[c]);
  }

  // Writes 3 * width bytes to out, so a cache slot must hold at least that many.
  void resampleRow(const unsigned char* row, unsigned char* out) const {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < kChannels; ++c) out[kChannels * x + c] = resample(row, x, c);
    }
  }

  AreaAxisTable table;
  int width;
  int32_t lastColumn;
  int leading;
};

// out[i] = (v * first[i] + (128 - v) * second[i] + 64) >> 7 for `count` bytes.
void blendRows(const unsigned char* first, const unsigned char* second, uint8_t v,
               unsigned char* out, size_t count) {
  const uint8x16_t wFirst = vdupq_n_u8(v);
  const uint8x16_t wSecond = vdupq_n_u8(static_cast<uint8_t>(128 - v));
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const uint8x16_t a = vld1q_u8(first + i);
    const uint8x16_t b = vld1q_u8(second + i);
    // The weights sum to 128, so a lane reaches at most 255 * 128 = 32640 and fits 16 bits.
    const uint16x8_t low = vmlal_u8(vmull_u8(vget_low_u8(a), vget_low_u8(wFirst)), vget_low_u8(b),
                                    vget_low_u8(wSecond));
    const uint16x8_t high = vmlal_u8(vmull_u8(vget_high_u8(a), vget_high_u8(wFirst)),
                                     vget_high_u8(b), vget_high_u8(wSecond));
    // The rounding narrow adds 64 before shifting by 7, which matches blend, so vector and tail
    // bytes agree.
    vst1q_u8(out + i, vcombine_u8(vrshrn_n_u16(low, 7), vrshrn_n_u16(high, 7)));
  }
  for (; i < count; ++i) out[i] = blend(v, first[i], second[i]);
}

// Height kept or reduced: each output row blends its two source rows, both
// resampled on the spot.
void resizeRowsDirect(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                      int dstH, int srcStride, int dstStride) {
  const ColumnTaps columns(srcW, dstW);
  const AreaAxisTable rows = buildAreaAxisTable(srcH, dstH);
  for (int y = 0; y < dstH; ++y) {
    const int32_t a = rows.index[y];
    const int32_t b = std::min(a + 1, srcH - 1);
    const uint8_t v = rows.weight[y];
    // Widening before the multiplication keeps large row offsets from overflowing int.
    const unsigned char* rowA = src + static_cast<ptrdiff_t>(a) * srcStride;
    const unsigned char* rowB = src + static_cast<ptrdiff_t>(b) * srcStride;
    unsigned char* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    for (int x = 0; x < dstW; ++x) {
      for (int c = 0; c < kChannels; ++c) {
        out[kChannels * x + c] =
            blend(v, columns.resample(rowA, x, c), columns.resample(rowB, x, c));
      }
    }
  }
}

// Height enlarged: two slots of horizontally resampled source rows, keyed by
// the source row they hold (both -1 at the start).
void resizeRowsCached(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                      int dstH, int srcStride, int dstStride) {
  const ColumnTaps columns(srcW, dstW);
  const AreaAxisTable rows = buildAreaAxisTable(srcH, dstH);
  const float rowBound = axisEdgeBound(srcH, dstH);
  const size_t rowBytes = static_cast<size_t>(kChannels) * static_cast<size_t>(dstW);
  std::unique_ptr<unsigned char[]> cache(new unsigned char[2 * rowBytes]());
  unsigned char* slots[2] = {cache.get(), cache.get() + rowBytes};
  // No source row has index -1, so the first output row fills both slots.
  std::array<int32_t, 2> keys = {{-1, -1}};
  const auto resampleInto = [&](int slot, int32_t row) {
    keys[static_cast<size_t>(slot)] = row;
    columns.resampleRow(src + static_cast<ptrdiff_t>(row) * srcStride, slots[slot]);
  };

  for (int y = 0; y < dstH; ++y) {
    const int32_t a = rows.index[y];
    const uint8_t v = rows.weight[y];
    // Where the row leads, the second tap is row 0. If a is 0 too, both slots hold the same row
    // and v has no effect.
    const int32_t b = areaRowLeads(rowBound, y) ? 0 : std::min(a + 1, srcH - 1);
    int slotA = 0;
    if (keys[0] != a && keys[1] != a) {
      resampleInto(0, a);
      resampleInto(1, b);
    } else {
      // A row already held stays in its slot and only the other is refilled. With keys {1, 2},
      // moving to a = 2, b = 3 selects slot 1 and resamples row 3 over row 1.
      slotA = keys[1] == a ? 1 : 0;
      if (keys[static_cast<size_t>(1 - slotA)] != b) resampleInto(1 - slotA, b);
    }
    // The slot holding row a must come first because v is its weight; the slots swap roles as a
    // advances.
    blendRows(slots[slotA], slots[1 - slotA], v, dst + static_cast<ptrdiff_t>(y) * dstStride,
              rowBytes);
  }
}

}  // namespace

// The primary template asserts windowGather, so each generic combination needs its own
// specialisation.
template <>
void Flex::resizeInternalMeta<AreaCoefficients, false, false, false, 0>(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  resizeRowsDirect(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

template <>
void Flex::resizeInternalMeta<AreaCoefficients, true, false, false, 0>(const unsigned char* src,
                                                                       unsigned char* dst, int srcW,
                                                                       int srcH, int dstW, int dstH,
                                                                       int srcStride,
                                                                       int dstStride) {
  resizeRowsDirect(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// Enlarging the height makes neighbouring output rows share source rows, which is what the cached
// driver reuses.
template <>
void Flex::resizeInternalMeta<AreaCoefficients, false, true, false, 0>(const unsigned char* src,
                                                                       unsigned char* dst, int srcW,
                                                                       int srcH, int dstW, int dstH,
                                                                       int srcStride,
                                                                       int dstStride) {
  resizeRowsCached(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

template <>
void Flex::resizeInternalMeta<AreaCoefficients, true, true, false, 0>(const unsigned char* src,
                                                                      unsigned char* dst, int srcW,
                                                                      int srcH, int dstW, int dstH,
                                                                      int srcStride,
                                                                      int dstStride) {
  resizeRowsCached(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
