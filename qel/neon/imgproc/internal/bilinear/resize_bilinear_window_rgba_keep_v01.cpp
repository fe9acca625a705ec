// Windowed bodies, four channels, height kept or reduced. Every output row
// blends its top and bottom source rows, each resampled horizontally and
// rounded to 8 bits: leading columns take their one source pixel, blocks of
// 16 columns gather their taps from the block's window (four blocks at a time
// while they fit, then one), and the tail goes pixel by pixel. The tables and
// the arithmetic are the generic body's, so are the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gather_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// One output row: its two source rows, their vertical weight and the tables.
struct KeepHeightRow {
  const BilinearWindowTables& tables;
  int srcW;
  const uint8_t* top;
  const uint8_t* bottom;
  unsigned weight;  // of the top row

  // A leading column: its one source pixel, blended vertically only.
  void leadingPixel(int j, uint8_t* out) const {
    const ptrdiff_t i = 4 * static_cast<ptrdiff_t>(tables.columns.index[j]);
    for (int ch = 0; ch < 4; ++ch) out[4 * j + ch] = blendTaps(top[i + ch], bottom[i + ch], weight);
  }

  // The block of 16 columns at c. One call per block keeps the row loop
  // small; inside, everything stays in registers.
  [[gnu::noinline]] void block(int c, uint8x16_t vertical, uint8_t* out) const {
    const int base = tables.columns.index[c];
    const WindowSelectors s = windowSelectors(&tables.offsets[c], base, srcW);
    const uint8_t* const rows[2] = {top, bottom};
    uint8x16x4_t planes[2];
    resampleWindowBlock(rows, base, s, &tables.columns.weight[c], planes);
    uint8x16x4_t pixels;
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
      pixels.val[p] = blendTaps16(planes[0].val[p], planes[1].val[p], vertical);
    }
    storePixelPlanes(out + 4 * c, pixels);
  }

  // A tail column: both taps blended in each row, then the rows.
  void tailPixel(int j, uint8_t* out) const {
    const int first = tables.columns.index[j];
    const ptrdiff_t i = 4 * static_cast<ptrdiff_t>(first);
    const ptrdiff_t i2 = 4 * static_cast<ptrdiff_t>(std::min(first + 1, srcW - 1));
    const unsigned w = tables.columns.weight[j];
    for (int ch = 0; ch < 4; ++ch) {
      const uint8_t upper = blendTaps(top[i + ch], top[i2 + ch], w);
      const uint8_t lower = blendTaps(bottom[i + ch], bottom[i2 + ch], w);
      out[4 * j + ch] = blendTaps(upper, lower, weight);
    }
  }

  void write(int dstW, uint8_t* out) const {
    const int leading = tables.columns.leading;
    for (int j = 0; j < leading; ++j) leadingPixel(j, out);
    const uint8x16_t vertical = vdupq_n_u8(static_cast<uint8_t>(weight));
    int c = leading;
    for (; c <= dstW - 4 * kWindowBlock; c += 4 * kWindowBlock) {
      for (int q = 0; q < 4; ++q) block(c + q * kWindowBlock, vertical, out);
    }
    for (; c <= dstW - kWindowBlock; c += kWindowBlock) block(c, vertical, out);
    for (; c < dstW; ++c) tailPixel(c, out);
  }
};

// The windowed resize; false, with nothing written, when some block's taps
// leave its window.
template <int N>
bool resizeThroughWindows(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                          int srcStride, int dstStride) {
  const BilinearWindowTables tables(srcW, srcH, dstW, dstH, kWindowBlock * N);
  if (!tables.tapsInWindows) return false;
  for (int y = 0; y < dstH; ++y) {
    const int top = tables.rows.index[y];
    const int bottom = std::min(top + 1, srcH - 1);
    const KeepHeightRow row{tables, srcW, src + static_cast<ptrdiff_t>(top) * srcStride,
                            src + static_cast<ptrdiff_t>(bottom) * srcStride,
                            tables.rows.weight[y]};
    row.write(dstW, dst + static_cast<ptrdiff_t>(y) * dstStride);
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
void BilinearWindowRgbaKeepHeight<N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                                          int dstW, int dstH, int srcStride, int dstStride) {
  if (!resizeThroughWindows<N>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride)) {
    BilinearGenericBody<4>::keepHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
}

template struct BilinearWindowRgbaKeepHeight<2>;
template struct BilinearWindowRgbaKeepHeight<3>;
template struct BilinearWindowRgbaKeepHeight<4>;
template struct BilinearWindowRgbaKeepHeight<5>;
template struct BilinearWindowRgbaKeepHeight<6>;
template struct BilinearWindowRgbaKeepHeight<7>;
template struct BilinearWindowRgbaKeepHeight<8>;
template struct BilinearWindowRgbaKeepHeight<9>;
template struct BilinearWindowRgbaKeepHeight<10>;
template struct BilinearWindowRgbaKeepHeight<11>;
template struct BilinearWindowRgbaKeepHeight<12>;
template struct BilinearWindowRgbaKeepHeight<13>;
template struct BilinearWindowRgbaKeepHeight<14>;
template struct BilinearWindowRgbaKeepHeight<15>;
template struct BilinearWindowRgbaKeepHeight<16>;

}  // namespace qel::neon::imgproc::internal_resize_v01
