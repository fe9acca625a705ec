// The generic bodies of the flexible-ratio bilinear engine: every ratio, every
// width. Each source row that an output row needs is resampled horizontally
// (rounded to 8 bits), then two such rows are blended vertically (rounded
// again). The taps of each output column are fetched pixel by pixel, so the
// bodies work for any ratio; blocks of 16 pixels are blended in vector lanes
// and the rest of a row pixel by pixel, with the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_coefficients_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// What the horizontal pass needs per output column: the byte offsets of both
// taps and the weight of the first, for every channel byte. A leading column
// gets weight 128, which makes it its first tap (source pixel 0) alone.
template <int Channels>
struct ColumnTaps {
  std::unique_ptr<int[]> first;               // byte offset of tap 1, per column
  std::unique_ptr<int[]> second;              // byte offset of tap 2, per column
  std::unique_ptr<unsigned char[]> weights;   // weight of tap 1, per channel byte

  ColumnTaps(const BilinearAxis& columns, int srcW, int dstW)
      : first(new int[dstW]()), second(new int[dstW]()),
        weights(new unsigned char[static_cast<size_t>(dstW) * Channels]()) {
    for (int x = 0; x < dstW; ++x) {
      const int i = columns.index[x];
      first[x] = Channels * i;
      second[x] = Channels * std::min(i + 1, srcW - 1);
      const unsigned char w = x < columns.leading ? kBlendOne : columns.weight[x];
      std::memset(&weights[static_cast<size_t>(x) * Channels], w, Channels);
    }
  }
};

template <int Channels>
struct BilinearGenericBody {
  static constexpr int kBlock = 16;  // output pixels per vector step

  // Height kept or reduced: each output row blends its two source rows,
  // resampled on the spot.
  static void keepHeight(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                         int dstH, int srcStride, int dstStride) {
    const BilinearAxis columns(srcW, dstW);
    const BilinearAxis rows(srcH, dstH);
    const ColumnTaps<Channels> taps(columns, srcW, dstW);
    for (int y = 0; y < dstH; ++y) {
      const int a = rows.index[y];
      const int b = std::min(a + 1, srcH - 1);
      blendRowPair(sourceRow(src, a, srcStride), sourceRow(src, b, srcStride), taps,
                   rows.weight[y], dstW, destinationRow(dst, y, dstStride));
    }
  }

  // Height enlarged: a two-slot cache holds the most recent horizontally
  // resampled source rows, so each is resampled once per run of output rows.
  static void enlargeHeight(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW,
                            int dstH, int srcStride, int dstStride) {
    const BilinearAxis columns(srcW, dstW);
    const BilinearAxis rows(srcH, dstH);
    const ColumnTaps<Channels> taps(columns, srcW, dstW);
    const size_t slotBytes = static_cast<size_t>(dstW) * Channels;
    std::unique_ptr<uint8_t[]> cache(new uint8_t[2 * slotBytes]());
    uint8_t* slot[2] = {cache.get(), cache.get() + slotBytes};
    int key[2] = {-1, -1};

    for (int y = 0; y < dstH; ++y) {
      const int a = rows.index[y];
      const int b = rows.secondTap(y, srcH);
      int slotA;
      if (key[0] != a && key[1] != a) {
        key[0] = a;
        key[1] = b;
        resampleRow(sourceRow(src, a, srcStride), taps, dstW, slot[0]);
        resampleRow(sourceRow(src, b, srcStride), taps, dstW, slot[1]);
        slotA = 0;
      } else {
        slotA = key[1] == a ? 1 : 0;
        const int other = 1 - slotA;
        if (key[other] != b) {
          key[other] = b;
          resampleRow(sourceRow(src, b, srcStride), taps, dstW, slot[other]);
        }
      }
      blendBytes(slot[slotA], slot[1 - slotA], rows.weight[y], static_cast<int>(slotBytes),
                 destinationRow(dst, y, dstStride));
    }
  }

  // Horizontal pass of one source row into dstW pixels.
  static void resampleRow(const uint8_t* row, const ColumnTaps<Channels>& taps, int dstW,
                          uint8_t* out) {
    int x = 0;
    for (; x + kBlock <= dstW; x += kBlock) {
      uint8x16_t h[Channels];
      resampleBlock(row, taps, x, h);
      for (int r = 0; r < Channels; ++r) vst1q_u8(out + Channels * x + 16 * r, h[r]);
    }
    for (; x < dstW; ++x) {
      for (int c = 0; c < Channels; ++c) out[Channels * x + c] = resamplePixel(row, taps, x, c);
    }
  }

 private:
  static const uint8_t* sourceRow(const uint8_t* src, int y, int stride) {
    return src + static_cast<ptrdiff_t>(y) * stride;
  }
  static uint8_t* destinationRow(uint8_t* dst, int y, int stride) {
    return dst + static_cast<ptrdiff_t>(y) * stride;
  }

  static uint8_t resamplePixel(const uint8_t* row, const ColumnTaps<Channels>& taps, int x,
                               int c) {
    return blendTaps(row[taps.first[x] + c], row[taps.second[x] + c],
                     taps.weights[static_cast<size_t>(x) * Channels + c]);
  }

  // Sixteen output pixels: both taps fetched pixel by pixel, blended in lanes.
  static void resampleBlock(const uint8_t* row, const ColumnTaps<Channels>& taps, int x0,
                            uint8x16_t (&h)[Channels]) {
    alignas(16) uint8_t a[16 * Channels];
    alignas(16) uint8_t b[16 * Channels];
    for (int j = 0; j < kBlock; ++j) {
      std::memcpy(a + Channels * j, row + taps.first[x0 + j], Channels);
      std::memcpy(b + Channels * j, row + taps.second[x0 + j], Channels);
    }
    const uint8_t* w = &taps.weights[static_cast<size_t>(x0) * Channels];
    for (int r = 0; r < Channels; ++r) {
      h[r] = blendTaps16(vld1q_u8(a + 16 * r), vld1q_u8(b + 16 * r), vld1q_u8(w + 16 * r));
    }
  }

  static void blendRowPair(const uint8_t* rowA, const uint8_t* rowB,
                           const ColumnTaps<Channels>& taps, unsigned v, int dstW, uint8_t* out) {
    int x = 0;
    for (; x + kBlock <= dstW; x += kBlock) {
      uint8x16_t ha[Channels];
      uint8x16_t hb[Channels];
      resampleBlock(rowA, taps, x, ha);
      resampleBlock(rowB, taps, x, hb);
      for (int r = 0; r < Channels; ++r) {
        vst1q_u8(out + Channels * x + 16 * r, blendTaps16(ha[r], hb[r], v));
      }
    }
    for (; x < dstW; ++x) {
      for (int c = 0; c < Channels; ++c) {
        out[Channels * x + c] =
            blendTaps(resamplePixel(rowA, taps, x, c), resamplePixel(rowB, taps, x, c), v);
      }
    }
  }

  // Vertical pass over two resampled rows: every byte alike.
  static void blendBytes(const uint8_t* a, const uint8_t* b, unsigned v, int bytes, uint8_t* out) {
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
      vst1q_u8(out + i, blendTaps16(vld1q_u8(a + i), vld1q_u8(b + i), v));
    }
    for (; i < bytes; ++i) out[i] = blendTaps(a[i], b[i], v);
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
