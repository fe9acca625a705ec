// Windowed area-coefficient bodies, three channels, height enlarged. An
// enlarged height makes runs of output rows blend the same two source rows,
// so the body keeps the last two source rows it resampled horizontally in a
// two-slot row cache, each slot named by a key (the source row it holds, -1
// for none). Per output row with upper source row y0 and lower row y1 (row 0
// for a leading row, else the next row clamped to the last):
//   - neither key is y0: both rows are resampled, y0 into slot 0 and y1 into
//     slot 1 (two-row refill), and the keys become y0 and y1;
//   - a key is y0 (key 1 is looked at first): that slot is the upper slot, the
//     other the lower slot; if the lower key is not y1, row y1 is resampled
//     into the lower slot (one-row refill); otherwise no source pixel is read
//     and the two slots are blended (cache hit).
// A refill resamples and blends vertically in one walk over the columns, from
// the values just computed: leading columns take their one source pixel,
// blocks of 16 columns gather their taps from the block's window (four blocks
// a step while they fit, then one; a two-row refill shares each block's
// window base and indexes between its rows), and the trailing columns go
// pixel by pixel. The tables, the second-row rule, the keys and both
// roundings are the generic body's, so are the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"
#include "qel/neon/imgproc/internal/area/resize_area_table_v01.h"
#include "qel/neon/imgproc/internal/area/resize_area_window_gather_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gather_v01.h"
#include "qel/neon/imgproc/internal/common/resize_edge_bound_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// One refill walk over an output row. `Fresh` source rows are resampled now
// into their slots: two (upper and lower) for the two-row refill, one (the
// lower) for the one-row refill, whose upper row comes from `cachedUpper`.
template <int Fresh>
struct RefillSweep {
  static_assert(Fresh == 1 || Fresh == 2, "one or two fresh rows");

  const AreaWindowTables& tables;
  int srcW;
  int windowPixels;
  const uint8_t* rows[Fresh];  // the source rows resampled now, upper first
  uint8_t* slots[Fresh];       // the cache slots that receive them
  const uint8_t* cachedUpper;  // one-row refill: the upper slot
  unsigned weight;             // of the upper row

  // The byte at `at` of the row: the fresh values into their slots and their
  // vertical blend with the upper row into the output.
  void storePixel(ptrdiff_t at, const uint8_t (&fresh)[Fresh], uint8_t* out) const {
    for (int r = 0; r < Fresh; ++r) slots[r][at] = fresh[r];
    const uint8_t upper = Fresh == 2 ? fresh[0] : cachedUpper[at];
    out[at] = blendTaps(upper, fresh[Fresh - 1], weight);
  }

  // A leading column: its source pixel (index 0, weight 128) alone.
  void leadingPixel(int x, uint8_t* out) const {
    const ptrdiff_t i = kAreaChannels * static_cast<ptrdiff_t>(tables.columns.index[x]);
    for (int c = 0; c < kAreaChannels; ++c) {
      uint8_t fresh[Fresh];
      for (int r = 0; r < Fresh; ++r) fresh[r] = rows[r][i + c];
      storePixel(kAreaChannels * static_cast<ptrdiff_t>(x) + c, fresh, out);
    }
  }

  // A trailing column: both taps blended in each fresh row.
  void trailingPixel(int x, uint8_t* out) const {
    const int32_t i0 = tables.columns.index[x];
    const unsigned w = tables.columns.weight[x];
    for (int c = 0; c < kAreaChannels; ++c) {
      uint8_t fresh[Fresh];
      for (int r = 0; r < Fresh; ++r) fresh[r] = resampleAreaTap(rows[r], i0, srcW, w, c);
      storePixel(kAreaChannels * static_cast<ptrdiff_t>(x) + c, fresh, out);
    }
  }

  // The 16 columns from x: the fresh rows through the block's window into
  // their slots, blended with the upper row into the output.
  [[gnu::always_inline]] void block(int x, uint8x16_t vertical, uint8_t* out) const {
    const AreaBlock b = prepareAreaBlock(tables, x, srcW, windowPixels);
    uint8x16x3_t planes[Fresh];
    resampleAreaBlock(tables, srcW, rows, b, planes);
    const ptrdiff_t at = kAreaChannels * static_cast<ptrdiff_t>(x);
#pragma GCC unroll 2
    for (int r = 0; r < Fresh; ++r) vst3q_u8(slots[r] + at, planes[r]);
    uint8x16x3_t upper;
    if constexpr (Fresh == 2) {
      upper = planes[0];
    } else {
      upper = loadAreaPlanes(cachedUpper + at);
    }
    uint8x16x3_t pixels;
#pragma GCC unroll 3
    for (int c = 0; c < kAreaChannels; ++c) {
      pixels.val[c] = blendTaps16(upper.val[c], planes[Fresh - 1].val[c], vertical);
    }
    vst3q_u8(out + at, pixels);
  }

  // Four blocks from x; one call per group keeps the row loop small.
  [[gnu::noinline]] void blockGroup(int x, uint8x16_t vertical, uint8_t* out) const {
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) block(x + q * kAreaBlock, vertical, out);
  }

  [[gnu::noinline]] void singleBlock(int x, uint8x16_t vertical, uint8_t* out) const {
    block(x, vertical, out);
  }

  void write(int dstW, uint8_t* out) const {
    const int leading = tables.leading;
    for (int x = 0; x < leading; ++x) leadingPixel(x, out);
    const uint8x16_t vertical = vdupq_n_u8(static_cast<uint8_t>(weight));
    int x = leading;
    for (; x <= dstW - 4 * kAreaBlock; x += 4 * kAreaBlock) blockGroup(x, vertical, out);
    for (; x <= dstW - kAreaBlock; x += kAreaBlock) singleBlock(x, vertical, out);
    for (; x < dstW; ++x) trailingPixel(x, out);
  }
};

}  // namespace

template <int N>
void AreaWindowEnlargeHeight<N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                                     int dstH, int srcStride, int dstStride) {
  const int windowPixels = kAreaBlock * N;
  const AreaWindowTables tables(srcW, srcH, dstW, dstH, windowPixels);
  const size_t slotBytes = static_cast<size_t>(kAreaChannels) * static_cast<size_t>(dstW);
  const std::unique_ptr<uint8_t[]> cache(new uint8_t[2 * slotBytes]());
  uint8_t* const slot[2] = {cache.get(), cache.get() + slotBytes};
  const float rowBound = axisEdgeBound(srcH, dstH);
  const auto sourceRow = [&](int32_t r) { return src + static_cast<ptrdiff_t>(r) * srcStride; };
  RowCacheKeys keys;

  for (int y = 0; y < dstH; ++y) {
    const int32_t y0 = tables.rows.index[y];
    const int32_t y1 = areaRowLeads(rowBound, y) ? 0 : std::min(y0 + 1, srcH - 1);
    const unsigned weight = tables.rows.weight[y];
    uint8_t* const out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    const RowCacheStep step = keys.next(y0, y1);
    switch (step.kind) {
      case RowCacheStep::kHit:
        blendRowSlots(slot[step.top], slot[step.bottom], weight, static_cast<int>(slotBytes), out);
        break;
      case RowCacheStep::kRefillBottom: {
        const RefillSweep<1> sweep{
            tables,         srcW,  windowPixels, {sourceRow(y1)}, {slot[step.bottom]},
            slot[step.top], weight};
        sweep.write(dstW, out);
        break;
      }
      case RowCacheStep::kRefillBoth: {
        const RefillSweep<2> sweep{
            tables,  srcW,  windowPixels, {sourceRow(y0), sourceRow(y1)}, {slot[0], slot[1]},
            nullptr, weight};
        sweep.write(dstW, out);
        break;
      }
    }
  }
}

template struct AreaWindowEnlargeHeight<2>;
template struct AreaWindowEnlargeHeight<3>;
template struct AreaWindowEnlargeHeight<4>;
template struct AreaWindowEnlargeHeight<5>;
template struct AreaWindowEnlargeHeight<6>;
template struct AreaWindowEnlargeHeight<7>;
template struct AreaWindowEnlargeHeight<8>;
template struct AreaWindowEnlargeHeight<9>;
template struct AreaWindowEnlargeHeight<10>;
template struct AreaWindowEnlargeHeight<11>;
template struct AreaWindowEnlargeHeight<12>;
template struct AreaWindowEnlargeHeight<13>;
template struct AreaWindowEnlargeHeight<14>;
template struct AreaWindowEnlargeHeight<15>;
template struct AreaWindowEnlargeHeight<16>;

}  // namespace qel::neon::imgproc::internal_resize_v01
