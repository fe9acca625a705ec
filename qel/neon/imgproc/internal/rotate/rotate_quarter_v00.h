// Quarter turns (90 degrees clockwise or counter-clockwise) out of place.
//
// Source pixel (x, y) of a w x h image goes to destination (h-1-y, x)
// clockwise and to (y, w-1-x) counter-clockwise; the destination is h pixels
// wide and w rows high. Full tiles are read and written with whole vectors
// and transposed in registers; the columns and rows left over at the right
// and bottom edges are moved one pixel at a time by the same mapping.
//
// Nothing is checked: strides are positive and the buffers do not overlap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/rotate/rotate_load_store_v00.h"
#include "qel/neon/imgproc/internal/rotate/rotate_transpose_v00.h"
#include "qel/qel_types.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_rotate_v00 {

// Where a source pixel lands under a quarter turn.
template <qel::RotateMode M>
struct QuarterTurnMapping {
  static_assert(M == qel::RotateMode::ROTATE_90_CW || M == qel::RotateMode::ROTATE_90_CCW,
                "quarter turns only");
  static constexpr bool kClockwise = M == qel::RotateMode::ROTATE_90_CW;
  static int dstColumn(int x, int y, int w, int h) {
    (void)x;
    (void)w;
    return kClockwise ? h - 1 - y : y;
  }
  static int dstRow(int x, int y, int w, int h) {
    (void)y;
    (void)h;
    return kClockwise ? x : w - 1 - x;
  }
};

inline const uint8_t* pixelAt(const uint8_t* base, int x, int y, int stride, int channels) {
  return base + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * channels;
}

inline uint8_t* pixelAt(uint8_t* base, int x, int y, int stride, int channels) {
  return base + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * channels;
}

// Tile moves for one pixel size. The tile is kTileCols source columns wide
// and kTileRows source rows high.
template <typename T, qel::RotateMode M, int kChannels>
struct RotateImplementationCore;

template <typename T, qel::RotateMode M, int kChannels>
struct RotateCoreCommon {
  static_assert(sizeof(T) == 1, "8-bit channels only");
  using Mapping = QuarterTurnMapping<M>;

  static void movePixel(const uint8_t* src, uint8_t* dst, int x, int y, int w, int h,
                        int srcStride, int dstStride) {
    copyPixel(pixelAt(src, x, y, srcStride, kChannels),
              pixelAt(dst, Mapping::dstColumn(x, y, w, h), Mapping::dstRow(x, y, w, h), dstStride,
                      kChannels),
              kChannels);
  }
};

// Source row k of a tile of `rows` rows as the transposes take it: the
// clockwise turn reverses the column order of a destination row, so its tile
// rows are taken bottom first and no register needs reversing afterwards.
template <bool kClockwise>
[[gnu::always_inline]] inline const uint8_t* tileRow(const uint8_t* src, int x0, int y0, int k,
                                                     int rows, int srcStride, int channels) {
  return pixelAt(src, x0, kClockwise ? y0 + rows - 1 - k : y0 + k, srcStride, channels);
}

// One channel: 16 x 16 bytes transposed in registers.
template <typename T, qel::RotateMode M>
struct RotateImplementationCore<T, M, 1> : RotateCoreCommon<T, M, 1> {
  static constexpr int kTileCols = 16;
  static constexpr int kTileRows = 16;
  using Mapping = QuarterTurnMapping<M>;

  [[gnu::always_inline]] static void rotateTile(const uint8_t* src, uint8_t* dst, int x0, int y0,
                                                int w, int h, int srcStride, int dstStride) {
    uint8x16_t r[16];
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
      r[j] = vld1q_u8(tileRow<Mapping::kClockwise>(src, x0, y0, j, 16, srcStride, 1));
    }
    transpose16x16Bytes(r);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
      if constexpr (Mapping::kClockwise) {
        vst1q_u8(pixelAt(dst, h - 16 - y0, x0 + i, dstStride, 1), r[i]);
      } else {
        vst1q_u8(pixelAt(dst, y0, w - 1 - x0 - i, dstStride, 1), r[i]);
      }
    }
  }
};

// Three channels: 16 x 16 pixels, separated into three byte tiles on load and
// interleaved again on store.
template <typename T, qel::RotateMode M>
struct RotateImplementationCore<T, M, 3> : RotateCoreCommon<T, M, 3> {
  static constexpr int kTileCols = 16;
  static constexpr int kTileRows = 16;
  using Mapping = QuarterTurnMapping<M>;

  [[gnu::always_inline]] static void rotateTile(const uint8_t* src, uint8_t* dst, int x0, int y0,
                                                int w, int h, int srcStride, int dstStride) {
    uint8x16_t plane[3][16];
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
      const uint8x16x3_t v =
          vld3q_u8(tileRow<Mapping::kClockwise>(src, x0, y0, j, 16, srcStride, 3));
      plane[0][j] = v.val[0];
      plane[1][j] = v.val[1];
      plane[2][j] = v.val[2];
    }
    transpose16x16Bytes(plane[0]);
    transpose16x16Bytes(plane[1]);
    transpose16x16Bytes(plane[2]);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
      const uint8x16x3_t out = {{plane[0][i], plane[1][i], plane[2][i]}};
      if constexpr (Mapping::kClockwise) {
        vst3q_u8(pixelAt(dst, h - 16 - y0, x0 + i, dstStride, 3), out);
      } else {
        vst3q_u8(pixelAt(dst, y0, w - 1 - x0 - i, dstStride, 3), out);
      }
    }
  }
};

// Four channels: 8 source rows x 4 source columns, transposed as 32-bit lanes
// in two 4 x 4 halves; destination row i takes column i of both halves.
template <typename T, qel::RotateMode M>
struct RotateImplementationCore<T, M, 4> : RotateCoreCommon<T, M, 4> {
  static constexpr int kTileCols = 4;
  static constexpr int kTileRows = 8;
  using Mapping = QuarterTurnMapping<M>;

  [[gnu::always_inline]] static void rotateTile(const uint8_t* src, uint8_t* dst, int x0, int y0,
                                                int w, int h, int srcStride, int dstStride) {
    uint32x4_t first[4];
    uint32x4_t second[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      first[j] = vreinterpretq_u32_u8(
          vld1q_u8(tileRow<Mapping::kClockwise>(src, x0, y0, j, 8, srcStride, 4)));
      second[j] = vreinterpretq_u32_u8(
          vld1q_u8(tileRow<Mapping::kClockwise>(src, x0, y0, 4 + j, 8, srcStride, 4)));
    }
    transpose4x4Words(first);
    transpose4x4Words(second);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      uint8_t* row = Mapping::kClockwise ? pixelAt(dst, h - 8 - y0, x0 + i, dstStride, 4)
                                         : pixelAt(dst, y0, w - 1 - x0 - i, dstStride, 4);
      vst1q_u8(row, vreinterpretq_u8_u32(first[i]));
      vst1q_u8(row + 16, vreinterpretq_u8_u32(second[i]));
    }
  }
};

template <qel::RotateMode M, int kVersion, typename Core>
struct RotateImplementation {
  static_assert(kVersion == 1, "one implementation version");

  // Writes the whole h x w destination. Rows are taken in bands of the tile
  // height; the remaining bottom rows are moved pixel by pixel.
  template <typename T>
  static void rotateNotInplace(const T* src, T* dst, int w, int h, int srcStride, int dstStride) {
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    const int bandEnd = h - h % Core::kTileRows;
    const int tileEnd = w - w % Core::kTileCols;
    for (int y0 = 0; y0 < bandEnd; y0 += Core::kTileRows) {
      for (int x0 = 0; x0 < tileEnd; x0 += Core::kTileCols) {
        Core::rotateTile(s, d, x0, y0, w, h, srcStride, dstStride);
      }
      for (int y = y0; y < y0 + Core::kTileRows; ++y) {
        for (int x = tileEnd; x < w; ++x) Core::movePixel(s, d, x, y, w, h, srcStride, dstStride);
      }
    }
    for (int y = bandEnd; y < h; ++y) {
      for (int x = 0; x < w; ++x) Core::movePixel(s, d, x, y, w, h, srcStride, dstStride);
    }
  }
};

}  // namespace qel::neon::imgproc::internal_rotate_v00
