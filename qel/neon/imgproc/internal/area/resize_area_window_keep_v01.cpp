// Windowed area-coefficient bodies, three channels, height kept or reduced.
// Every output row blends its upper and lower source rows, each resampled
// horizontally and rounded to 8 bits: leading columns take source pixel 0,
// blocks of 16 columns gather their taps from the block's window (four blocks
// a step while they fit, then one), and the trailing columns go pixel by
// pixel. The tables and the arithmetic are the generic body's, so are the
// bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/area/resize_area_window_gather_v01.h"
#include "qel/neon/imgproc/internal/area/resize_area_window_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// One output row: its two source rows, the upper row's weight and the tables.
struct KeepHeightRow {
  const AreaWindowTables& tables;
  int srcW;
  int windowPixels;
  const uint8_t* upper;
  const uint8_t* lower;
  unsigned weight;

  // A leading column: source pixel 0 of both rows, blended vertically only.
  void leadingPixel(int x, uint8_t* out) const {
    const ptrdiff_t i = kAreaChannels * static_cast<ptrdiff_t>(tables.columns.index[x]);
    for (int c = 0; c < kAreaChannels; ++c) {
      out[kAreaChannels * x + c] = blendTaps(upper[i + c], lower[i + c], weight);
    }
  }

  [[gnu::always_inline]] void block(int x, uint8x16_t vertical, uint8_t* out) const {
    const AreaBlock b = prepareAreaBlock(tables, x, srcW, windowPixels);
    const uint8_t* const rows[2] = {upper, lower};
    uint8x16x3_t planes[2];
    resampleAreaBlock(tables, srcW, rows, b, planes);
    uint8x16x3_t pixels;
#pragma GCC unroll 3
    for (int c = 0; c < kAreaChannels; ++c) {
      pixels.val[c] = blendTaps16(planes[0].val[c], planes[1].val[c], vertical);
    }
    vst3q_u8(out + kAreaChannels * x, pixels);
  }

  // Four blocks from x; one call per group keeps the row loop small.
  [[gnu::noinline]] void blockGroup(int x, uint8x16_t vertical, uint8_t* out) const {
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) block(x + q * kAreaBlock, vertical, out);
  }

  [[gnu::noinline]] void singleBlock(int x, uint8x16_t vertical, uint8_t* out) const {
    block(x, vertical, out);
  }

  // Column x with first tap i0, pixel by pixel: both taps blended in each
  // row, then the rows.
  void columnPixel(int x, int32_t i0, uint8_t* out) const {
    const unsigned w = tables.columns.weight[x];
    for (int c = 0; c < kAreaChannels; ++c) {
      const uint8_t up = resampleAreaTap(upper, i0, srcW, w, c);
      const uint8_t down = resampleAreaTap(lower, i0, srcW, w, c);
      out[kAreaChannels * x + c] = blendTaps(up, down, weight);
    }
  }

  void write(int dstW, uint8_t* out) const {
    const int leading = tables.leading;
    for (int x = 0; x < leading; ++x) leadingPixel(x, out);
    const uint8x16_t vertical = vdupq_n_u8(static_cast<uint8_t>(weight));
    int x = leading;
    for (; x <= dstW - 4 * kAreaBlock; x += 4 * kAreaBlock) blockGroup(x, vertical, out);
    for (; x <= dstW - kAreaBlock; x += kAreaBlock) singleBlock(x, vertical, out);
    for (; x < dstW; ++x) columnPixel(x, tables.columns.index[x], out);
  }
};

}  // namespace

template <int N>
void AreaWindowKeepHeight<N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                                  int dstH, int srcStride, int dstStride) {
  const int windowPixels = kAreaBlock * N;
  const AreaWindowTables tables(srcW, srcH, dstW, dstH, windowPixels);
  for (int y = 0; y < dstH; ++y) {
    const int32_t upper = tables.rows.index[y];
    const int32_t lower = std::min(upper + 1, srcH - 1);
    const KeepHeightRow row{tables,
                            srcW,
                            windowPixels,
                            src + static_cast<ptrdiff_t>(upper) * srcStride,
                            src + static_cast<ptrdiff_t>(lower) * srcStride,
                            tables.rows.weight[y]};
    row.write(dstW, dst + static_cast<ptrdiff_t>(y) * dstStride);
  }
}

template struct AreaWindowKeepHeight<2>;
template struct AreaWindowKeepHeight<3>;
template struct AreaWindowKeepHeight<4>;
template struct AreaWindowKeepHeight<5>;
template struct AreaWindowKeepHeight<6>;
template struct AreaWindowKeepHeight<7>;
template struct AreaWindowKeepHeight<8>;
template struct AreaWindowKeepHeight<9>;
template struct AreaWindowKeepHeight<10>;
template struct AreaWindowKeepHeight<11>;
template struct AreaWindowKeepHeight<12>;
template struct AreaWindowKeepHeight<13>;
template struct AreaWindowKeepHeight<14>;
template struct AreaWindowKeepHeight<15>;
template struct AreaWindowKeepHeight<16>;

}  // namespace qel::neon::imgproc::internal_resize_v01
