// The walk over an NV21 image shared by the conversions to RGB and RGBA: rows
// in pairs (one chroma row serves two luma rows), 16 pixels at a time by the
// vector step, then two pixels at a time by the scalar step.
//
// `Steps` supplies: `channels` (destination bytes per pixel), `vectorTerms(v,
// u)` for eight chroma pairs, `convertRow16(yRow, terms, out)`, `pairTerms(v, u)`
// for one chroma pair and `storePixel(out, y, terms)`.
#pragma once

#include <cstddef>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_yuv_nv21 {

template <typename Steps>
void convertRowPair(const unsigned char* y0, const unsigned char* y1, const unsigned char* uv,
                    unsigned char* d0, unsigned char* d1, int w) {
  constexpr int kStep = 16;
  constexpr int kChannels = Steps::channels;
  int x = 0;
  for (; x + kStep <= w; x += kStep) {
    const uint8x8x2_t vu = vld2_u8(uv + x);
    const auto t = Steps::vectorTerms(vu.val[0], vu.val[1]);
    Steps::convertRow16(y0 + x, t, d0 + x * kChannels);
    Steps::convertRow16(y1 + x, t, d1 + x * kChannels);
  }
  for (; x + 2 <= w; x += 2) {
    const auto t = Steps::pairTerms(uv[x], uv[x + 1]);
    Steps::storePixel(d0 + x * kChannels, y0[x], t);
    Steps::storePixel(d0 + (x + 1) * kChannels, y0[x + 1], t);
    Steps::storePixel(d1 + x * kChannels, y1[x], t);
    Steps::storePixel(d1 + (x + 1) * kChannels, y1[x + 1], t);
  }
}

template <typename Steps>
void convertRows(const unsigned char* ySrc, const unsigned char* uvSrc, unsigned char* dst, int w,
                 int h, int yStride, int uvStride, int dstStride) {
  for (int row = 0; row + 2 <= h; row += 2) {
    const unsigned char* y0 = ySrc + static_cast<ptrdiff_t>(row) * yStride;
    unsigned char* d0 = dst + static_cast<ptrdiff_t>(row) * dstStride;
    convertRowPair<Steps>(y0, y0 + yStride, uvSrc + static_cast<ptrdiff_t>(row / 2) * uvStride,
                          d0, d0 + dstStride, w);
  }
}

}  // namespace qel::neon::imgproc::internal_yuv_nv21
