// Windowed bodies, one channel, both vertical directions. The columns go as
// leading columns (their one source pixel), blocks of 16 columns whose taps
// come from the block's 16 * N-pixel window by table lookups (four blocks at
// a time while they fit, then one), and tail columns pixel by pixel. The
// height-kept body blends the two source rows of every output row, resampled
// on the spot; the height-enlarged body keeps the last two resampled source
// rows in a two-slot cache keyed by source row, with the generic body's keys,
// second-row rule and refills, so each source row is resampled about once.
// Tables and arithmetic are the generic body's, so are the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gather_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gray_gather_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// The horizontal pass of one source row over its columns, written into `out`
// (a cache slot or, for the height-kept body, a row buffer) and handed block
// by block to `emit(c, bytes)` for the vertical blend.
template <int N>
struct GrayRowPass {
  const BilinearWindowTables& tables;
  int srcW;

  // The 16 columns at c from `row`.
  [[gnu::always_inline]] uint8x16_t block(const uint8_t* row, int c) const {
    const int base = tables.columns.index[c];
    const WindowSelectors s = windowSelectors(&tables.offsets[c], base, srcW);
    WindowGather<N> window;
    window.load(row + base);
    return blendTaps16(window.lookup(s.first), window.lookup(s.second),
                       vld1q_u8(&tables.columns.weight[c]));
  }

  // Column j outside the blocks: a leading column is its first tap alone.
  uint8_t pixel(const uint8_t* row, int j) const {
    const int first = tables.columns.index[j];
    const unsigned w = j < tables.columns.leading ? kBlendOne : tables.columns.weight[j];
    return blendTaps(row[first], row[std::min(first + 1, srcW - 1)], w);
  }
};

// Walks the columns of an output row in the body's order: `pixel(j)` for the
// leading and tail columns, `block(c)` for each block of 16.
template <typename Pixel, typename Block>
[[gnu::always_inline]] inline void forEachColumn(const BilinearWindowTables& tables, int dstW,
                                                 Pixel pixel, Block block) {
  const int leading = tables.columns.leading;
  for (int j = 0; j < leading; ++j) pixel(j);
  int c = leading;
  for (; c <= dstW - 4 * kWindowBlock; c += 4 * kWindowBlock) {
    block(c);
    block(c + kWindowBlock);
    block(c + 2 * kWindowBlock);
    block(c + 3 * kWindowBlock);
  }
  for (; c <= dstW - kWindowBlock; c += kWindowBlock) block(c);
  for (; c < dstW; ++c) pixel(c);
}

// Height kept or reduced: each output row blends its top and bottom source
// rows, both resampled through the same windows.
template <int N>
void keepHeight(const BilinearWindowTables& tables, const uint8_t* src, uint8_t* dst, int srcW,
                int srcH, int dstW, int dstH, int srcStride, int dstStride) {
  const GrayRowPass<N> pass{tables, srcW};
  for (int y = 0; y < dstH; ++y) {
    const int a = tables.rows.index[y];
    const uint8_t* top = src + static_cast<ptrdiff_t>(a) * srcStride;
    const uint8_t* bottom = src + static_cast<ptrdiff_t>(std::min(a + 1, srcH - 1)) * srcStride;
    const unsigned weight = tables.rows.weight[y];
    const uint8x16_t vertical = vdupq_n_u8(static_cast<uint8_t>(weight));
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    forEachColumn(
        tables, dstW,
        [&](int j) { out[j] = blendTaps(pass.pixel(top, j), pass.pixel(bottom, j), weight); },
        [&](int c) {
          vst1q_u8(out + c, blendTaps16(pass.block(top, c), pass.block(bottom, c), vertical));
        });
  }
}

// One refill of the height-enlarged body: `Fresh` source rows (both taps, or
// the bottom one) resampled into their slots and blended with the top row
// into the output row in the same pass.
template <int N, int Fresh>
void refill(const GrayRowPass<N>& pass, int dstW, const uint8_t* const (&rows)[Fresh],
            uint8_t* const (&slots)[Fresh], const uint8_t* cachedTop, unsigned weight,
            uint8_t* out) {
  const uint8x16_t vertical = vdupq_n_u8(static_cast<uint8_t>(weight));
  forEachColumn(
      pass.tables, dstW,
      [&](int j) {
        uint8_t h[Fresh];
        for (int r = 0; r < Fresh; ++r) slots[r][j] = h[r] = pass.pixel(rows[r], j);
        out[j] = blendTaps(Fresh == 2 ? h[0] : cachedTop[j], h[Fresh - 1], weight);
      },
      [&](int c) {
        uint8x16_t h[Fresh];
        for (int r = 0; r < Fresh; ++r) {
          h[r] = pass.block(rows[r], c);
          vst1q_u8(slots[r] + c, h[r]);
        }
        const uint8x16_t top = Fresh == 2 ? h[0] : vld1q_u8(cachedTop + c);
        vst1q_u8(out + c, blendTaps16(top, h[Fresh - 1], vertical));
      });
}

// Height enlarged (or any height, on a direct call): the two-slot row cache.
template <int N>
void enlargeHeight(const BilinearWindowTables& tables, const uint8_t* src, uint8_t* dst, int srcW,
                   int srcH, int dstW, int dstH, int srcStride, int dstStride) {
  const GrayRowPass<N> pass{tables, srcW};
  const std::unique_ptr<uint8_t[]> cache(new uint8_t[2 * static_cast<size_t>(dstW)]());
  uint8_t* const slot[2] = {cache.get(), cache.get() + dstW};
  RowCacheKeys keys;
  const auto sourceRow = [&](int r) { return src + static_cast<ptrdiff_t>(r) * srcStride; };

  for (int y = 0; y < dstH; ++y) {
    const int y0 = tables.rows.index[y];
    const int y1 = tables.rows.secondTap(y, srcH);
    const unsigned weight = tables.rows.weight[y];
    uint8_t* const out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    const RowCacheStep step = keys.next(y0, y1);
    uint8_t* const top = slot[step.top];
    uint8_t* const bottom = slot[step.bottom];
    switch (step.kind) {
      case RowCacheStep::kHit:
        blendRowSlots(top, bottom, weight, dstW, out);
        break;
      case RowCacheStep::kRefillBottom:
        refill<N, 1>(pass, dstW, {sourceRow(y1)}, {bottom}, top, weight, out);
        break;
      case RowCacheStep::kRefillBoth:
        refill<N, 2>(pass, dstW, {sourceRow(y0), sourceRow(y1)}, {top, bottom}, nullptr, weight,
                     out);
        break;
    }
  }
}

}  // namespace

// A call whose windows cannot hold the taps runs the generic body, which
// reads only the rows. The dispatcher never makes one; a direct call with
// srcW < 16 * N or a width ratio above N does, as can rows of millions of
// pixels.
template <bool UpscaleY, int N>
void BilinearWindowGray<UpscaleY, N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                                          int dstW, int dstH, int srcStride, int dstStride) {
  constexpr int kWindowPixels = kWindowBlock * N;
  {
    const BilinearWindowTables tables(srcW, srcH, dstW, dstH, kWindowPixels);
    if (tables.tapsInWindows) {
      if constexpr (UpscaleY) {
        enlargeHeight<N>(tables, src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
      } else {
        keepHeight<N>(tables, src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
      }
      return;
    }
  }
  if constexpr (UpscaleY) {
    BilinearGenericBody<1>::enlargeHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  } else {
    BilinearGenericBody<1>::keepHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
}

#define QEL_BILINEAR_WINDOW_GRAY(n)          \
  template struct BilinearWindowGray<false, n>; \
  template struct BilinearWindowGray<true, n>;
QEL_BILINEAR_WINDOW_GRAY(2)
QEL_BILINEAR_WINDOW_GRAY(3)
QEL_BILINEAR_WINDOW_GRAY(4)
QEL_BILINEAR_WINDOW_GRAY(5)
QEL_BILINEAR_WINDOW_GRAY(6)
QEL_BILINEAR_WINDOW_GRAY(7)
QEL_BILINEAR_WINDOW_GRAY(8)
QEL_BILINEAR_WINDOW_GRAY(9)
QEL_BILINEAR_WINDOW_GRAY(10)
QEL_BILINEAR_WINDOW_GRAY(11)
QEL_BILINEAR_WINDOW_GRAY(12)
QEL_BILINEAR_WINDOW_GRAY(13)
QEL_BILINEAR_WINDOW_GRAY(14)
QEL_BILINEAR_WINDOW_GRAY(15)
QEL_BILINEAR_WINDOW_GRAY(16)
#undef QEL_BILINEAR_WINDOW_GRAY

}  // namespace qel::neon::imgproc::internal_resize_v01
