// Windowed bodies, four channels, height enlarged. An enlarged height makes
// runs of output rows blend the same two source rows, so the body keeps the
// last two source rows it resampled horizontally in a two-slot row cache,
// each slot named by a key (the source row it holds, -1 for none). Per output
// row with first source row y0 and second row y1:
//   - neither key is y0: both rows are resampled into slots 0 and 1 (two-row
//     refill), the keys become y0 and y1;
//   - a key is y0 (key 1 is looked at first): that slot is the top slot, the
//     other the bottom slot; if the bottom key is not y1, row y1 is resampled
//     into the bottom slot (one-row refill); otherwise no source pixel is read
//     (cache hit).
// A refill resamples and blends vertically in one pass over the columns:
// leading columns take their one source pixel, blocks of 16 columns gather
// their taps from the block's window (four blocks at a time while they fit,
// then one), and the tail columns as the row's last 16 columns, gathered
// once more (pixel by pixel where that cannot be). The tables, the second-row
// rule, the keys and both roundings are the generic body's, so are the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gather_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr int kPixelBytes = 4;

// The tail columns of a refill, gathered as one more block: the last 16
// columns of the row, which overlap the last table block and are written
// again with the same bytes. Its window is placed like a table block's; when
// no block fits or its taps would leave the window, the tail goes pixel by
// pixel instead.
struct TailBlock {
  int start = 0;
  int base = 0;
  uint8_t offsets[kWindowBlock] = {};
  bool gathered = false;

  TailBlock(const BilinearWindowTables& tables, int srcW, int dstW, int windowPixels) {
    start = dstW - kWindowBlock;
    if (start < tables.columns.leading || (dstW - tables.columns.leading) % kWindowBlock == 0) {
      return;
    }
    const int* index = &tables.columns.index[start];  // no table block starts here
    base = std::min(srcW - windowPixels, index[0]);
    for (int j = 0; j < kWindowBlock; ++j) offsets[j] = static_cast<uint8_t>(index[j] - base);
    const int lastSecondTap = std::min(index[kWindowBlock - 1] + 1, srcW - 1);
    gathered = base >= 0 && lastSecondTap - base < windowPixels;
  }
};

// One refill pass over an output row. `Fresh` source rows are resampled now
// into their slots: two (top and bottom) for the two-row refill, one (the
// bottom) for the one-row refill, whose top row comes from `cachedTop`.
template <int Fresh>
struct RefillPass {
  static_assert(Fresh == 1 || Fresh == 2, "one or two fresh rows");

  const BilinearWindowTables& tables;
  int srcW;
  const uint8_t* rows[Fresh];  // the source rows resampled now, top first
  uint8_t* slots[Fresh];       // the cache slots that receive them
  const uint8_t* cachedTop;    // one-row refill: the top slot
  unsigned weight;             // of the top row

  // The 16 columns from c, whose window starts at pixel `base` and whose
  // first taps lie `offsets` after it: the fresh rows through the window,
  // into their slots, blended with the top row into the output.
  [[gnu::noinline]] void block(int c, int base, const uint8_t* offsets, uint8x16_t vertical,
                               uint8_t* out) const {
    const WindowSelectors s = windowSelectors(offsets, base, srcW);
    uint8x16x4_t planes[Fresh];
    resampleWindowBlock(rows, base, s, &tables.columns.weight[c], planes);
    const ptrdiff_t at = kPixelBytes * static_cast<ptrdiff_t>(c);
#pragma GCC unroll 2
    for (int r = 0; r < Fresh; ++r) storePixelPlanes(slots[r] + at, planes[r]);
    uint8x16x4_t top;
    if constexpr (Fresh == 2) {
      top = planes[0];
    } else {
      top = loadPixelPlanes(cachedTop + at);
    }
    uint8x16x4_t pixels;
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
      pixels.val[p] = blendTaps16(top.val[p], planes[Fresh - 1].val[p], vertical);
    }
    storePixelPlanes(out + at, pixels);
  }

  // A column outside the blocks, pixel by pixel: a leading column is its
  // first tap alone (weight 128), any other blends both taps.
  void pixel(int j, uint8_t* out) const {
    const int first = tables.columns.index[j];
    const ptrdiff_t i = kPixelBytes * static_cast<ptrdiff_t>(first);
    const ptrdiff_t i2 = kPixelBytes * static_cast<ptrdiff_t>(std::min(first + 1, srcW - 1));
    const unsigned w = j < tables.columns.leading ? kBlendOne : tables.columns.weight[j];
    const ptrdiff_t at = kPixelBytes * static_cast<ptrdiff_t>(j);
    for (int ch = 0; ch < kPixelBytes; ++ch) {
      uint8_t h[Fresh];
      for (int r = 0; r < Fresh; ++r) {
        h[r] = blendTaps(rows[r][i + ch], rows[r][i2 + ch], w);
        slots[r][at + ch] = h[r];
      }
      const uint8_t top = Fresh == 2 ? h[0] : cachedTop[at + ch];
      out[at + ch] = blendTaps(top, h[Fresh - 1], weight);
    }
  }

  void tableBlock(int c, uint8x16_t vertical, uint8_t* out) const {
    block(c, tables.columns.index[c], &tables.offsets[c], vertical, out);
  }

  void write(int dstW, const TailBlock& tail, uint8_t* out) const {
    const int leading = tables.columns.leading;
    for (int j = 0; j < leading; ++j) pixel(j, out);
    const uint8x16_t vertical = vdupq_n_u8(static_cast<uint8_t>(weight));
    int c = leading;
    for (; c <= dstW - 4 * kWindowBlock; c += 4 * kWindowBlock) {
      for (int q = 0; q < 4; ++q) tableBlock(c + q * kWindowBlock, vertical, out);
    }
    for (; c <= dstW - kWindowBlock; c += kWindowBlock) tableBlock(c, vertical, out);
    if (c < dstW && tail.gathered) {
      block(tail.start, tail.base, tail.offsets, vertical, out);
      return;
    }
    for (; c < dstW; ++c) pixel(c, out);
  }
};

// The windowed resize; false, with nothing written, when some block's taps
// leave its window.
template <int N>
bool resizeThroughWindows(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                          int srcStride, int dstStride) {
  const BilinearWindowTables tables(srcW, srcH, dstW, dstH, kWindowBlock * N);
  if (!tables.tapsInWindows) return false;
  const TailBlock tail(tables, srcW, dstW, kWindowBlock * N);
  const int slotBytes = kPixelBytes * dstW;
  const std::unique_ptr<uint8_t[]> cache(new uint8_t[2 * static_cast<size_t>(slotBytes)]());
  uint8_t* const slot[2] = {cache.get(), cache.get() + slotBytes};
  RowCacheKeys keys;
  const auto sourceRow = [&](int r) { return src + static_cast<ptrdiff_t>(r) * srcStride; };

  for (int y = 0; y < dstH; ++y) {
    const int y0 = tables.rows.index[y];
    const int y1 = tables.rows.secondTap(y, srcH);
    const unsigned weight = tables.rows.weight[y];
    uint8_t* const out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    const RowCacheStep step = keys.next(y0, y1);
    switch (step.kind) {
      case RowCacheStep::kHit:
        blendRowSlots(slot[step.top], slot[step.bottom], weight, slotBytes, out);
        break;
      case RowCacheStep::kRefillBottom: {
        const RefillPass<1> pass{
            tables, srcW, {sourceRow(y1)}, {slot[step.bottom]}, slot[step.top], weight};
        pass.write(dstW, tail, out);
        break;
      }
      case RowCacheStep::kRefillBoth: {
        const RefillPass<2> pass{
            tables, srcW, {sourceRow(y0), sourceRow(y1)}, {slot[0], slot[1]}, nullptr, weight};
        pass.write(dstW, tail, out);
        break;
      }
    }
  }
  return true;
}

}  // namespace

// A block whose taps leave its window (rows of millions of pixels only) would
// read past its window and possibly past the row, and a row narrower than a
// window (a direct call with srcW < 16 * N) would put every window before the
// row; such a call runs the generic body instead, which gives the bytes the
// gather would have given.
template <int N>
void BilinearWindowRgbaEnlargeHeight<N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                                             int dstW, int dstH, int srcStride, int dstStride) {
  if (!resizeThroughWindows<N>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride)) {
    BilinearGenericBody<4>::enlargeHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
}

template struct BilinearWindowRgbaEnlargeHeight<2>;
template struct BilinearWindowRgbaEnlargeHeight<3>;
template struct BilinearWindowRgbaEnlargeHeight<4>;
template struct BilinearWindowRgbaEnlargeHeight<5>;
template struct BilinearWindowRgbaEnlargeHeight<6>;
template struct BilinearWindowRgbaEnlargeHeight<7>;
template struct BilinearWindowRgbaEnlargeHeight<8>;
template struct BilinearWindowRgbaEnlargeHeight<9>;
template struct BilinearWindowRgbaEnlargeHeight<10>;
template struct BilinearWindowRgbaEnlargeHeight<11>;
template struct BilinearWindowRgbaEnlargeHeight<12>;
template struct BilinearWindowRgbaEnlargeHeight<13>;
template struct BilinearWindowRgbaEnlargeHeight<14>;
template struct BilinearWindowRgbaEnlargeHeight<15>;
template struct BilinearWindowRgbaEnlargeHeight<16>;

}  // namespace qel::neon::imgproc::internal_resize_v01
