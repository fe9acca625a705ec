// The window gather of the four-channel windowed bilinear bodies, shared by
// every window size N and both vertical directions.
//
// Output columns go in blocks of 16. Each block reads its taps from a window
// of 16 * N consecutive source pixels that starts at its window base (the
// block's first tap, pulled back to srcW - 16 * N near the right edge). The
// window is loaded in chunks of 16 pixels as four channel planes, and byte
// table lookups hand every lane its first and second tap: the first chunk
// with TBL (a selector of 16 or more gives 0), each further chunk with the
// selectors lowered by 16 and TBX (such a selector keeps the lane). The
// horizontal blend is then the generic body's, on the generic body's tables,
// so the bytes are the same. The tables, the selectors, the row-cache keys
// and the cache-hit blend serve the one-channel windowed bodies as well.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_coefficients_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

constexpr int kWindowBlock = 16;  // output columns per block, source pixels per chunk
constexpr int kWindowChunkBytes = 4 * kWindowBlock;

// The scratch tables of a windowed body, obtained from the free store in the
// order of the members and released in the reverse order:
//   columns.index   the first tap of each column; a block's first entry holds
//                   the block's window base instead
//   columns.weight  the weight of the first tap, 0..128
//   rows.index, rows.weight   the same for the rows
//   offsets         a block column's first tap minus its window base; 0 for
//                   the leading and tail columns
struct BilinearWindowTables {
  BilinearAxis columns;
  BilinearAxis rows;
  std::unique_ptr<uint8_t[]> offsets;
  // Whether every block's window lies inside the row and holds the block's
  // taps; true when no block fits. A row narrower than a window (srcW < 16 * N,
  // which only a direct call brings) would put every window's base before
  // the row. On rows of millions of pixels the single-precision positions
  // step unevenly and a block can reach past its window (16777245 -> 8388624
  // pixels, N = 2, is such a case). The caller must not gather then: the
  // window entries of the tables may not all be placed.
  bool tapsInWindows;

  BilinearWindowTables(int srcW, int srcH, int dstW, int dstH, int windowPixels)
      : columns(srcW, dstW),
        rows(srcH, dstH),
        offsets(new uint8_t[dstW]()),
        tapsInWindows(placeWindows(srcW, dstW, windowPixels)) {}

 private:
  bool placeWindows(int srcW, int dstW, int windowPixels) {
    const bool anyBlock = columns.leading <= dstW - kWindowBlock;
    if (anyBlock && srcW < windowPixels) return false;
    bool inside = true;
    for (int c = columns.leading; c <= dstW - kWindowBlock; c += kWindowBlock) {
      int* index = &columns.index[c];
      const int base = std::min(srcW - windowPixels, index[0]);
      for (int j = 0; j < kWindowBlock; ++j) offsets[c + j] = static_cast<uint8_t>(index[j] - base);
      const int lastSecondTap = std::min(index[kWindowBlock - 1] + 1, srcW - 1);
      inside = inside && lastSecondTap - base < windowPixels;
      index[0] = base;
    }
    return inside;
  }
};

// The selectors of one block: first-tap and second-tap offsets from the
// window base, and the largest second-tap offset (the last lane, as the
// offsets do not decrease along a block).
struct WindowSelectors {
  uint8x16_t first;
  uint8x16_t second;
  int lastOffset;
};

// The selectors of the block whose window offsets start at `offsets`. The
// second tap is the next column clamped to the last one: min(g + 1, srcW - 1 -
// base), with g + 1 saturating and the room beyond the base capped at 255.
inline WindowSelectors windowSelectors(const uint8_t* offsets, int base, int srcW) {
  const uint8x16_t first = vld1q_u8(offsets);
  const int room = std::min(srcW - 1 - base, 255);
  const uint8x16_t second =
      vminq_u8(vqaddq_u8(first, vdupq_n_u8(1)), vdupq_n_u8(static_cast<uint8_t>(room)));
  return {first, second, vgetq_lane_u8(second, kWindowBlock - 1)};
}

// Sixteen four-byte pixels as four channel planes (the first bytes, the second
// bytes, ...) and back. On AArch64 these are the structure load and store;
// the emulation layer elsewhere moves structures byte by byte, so there the
// channels are parted by a byte shuffle per register and a 4 x 4 transpose of
// 32-bit lanes, and joined by zips.
inline uint8x16x4_t loadPixelPlanes(const uint8_t* p) {
#if defined(__aarch64__)
  return vld4q_u8(p);
#else
  static const uint8_t kChannelsApart[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  const uint8x16_t apart = vld1q_u8(kChannelsApart);
  uint32x4_t quads[4];  // lane c of quad j: channel c of pixels 4j to 4j + 3
  for (int j = 0; j < 4; ++j) {
    quads[j] = vreinterpretq_u32_u8(vqtbl1q_u8(vld1q_u8(p + 16 * j), apart));
  }
  const uint64x2_t low01 = vreinterpretq_u64_u32(vzip1q_u32(quads[0], quads[1]));
  const uint64x2_t high01 = vreinterpretq_u64_u32(vzip2q_u32(quads[0], quads[1]));
  const uint64x2_t low23 = vreinterpretq_u64_u32(vzip1q_u32(quads[2], quads[3]));
  const uint64x2_t high23 = vreinterpretq_u64_u32(vzip2q_u32(quads[2], quads[3]));
  return {{vreinterpretq_u8_u64(vzip1q_u64(low01, low23)),
           vreinterpretq_u8_u64(vzip2q_u64(low01, low23)),
           vreinterpretq_u8_u64(vzip1q_u64(high01, high23)),
           vreinterpretq_u8_u64(vzip2q_u64(high01, high23))}};
#endif
}

inline void storePixelPlanes(uint8_t* p, const uint8x16x4_t& planes) {
#if defined(__aarch64__)
  vst4q_u8(p, planes);
#else
  const uint8x16_t pairs01[2] = {vzip1q_u8(planes.val[0], planes.val[1]),
                                 vzip2q_u8(planes.val[0], planes.val[1])};
  const uint8x16_t pairs23[2] = {vzip1q_u8(planes.val[2], planes.val[3]),
                                 vzip2q_u8(planes.val[2], planes.val[3])};
  for (int h = 0; h < 2; ++h) {
    const uint16x8_t a = vreinterpretq_u16_u8(pairs01[h]);
    const uint16x8_t b = vreinterpretq_u16_u8(pairs23[h]);
    vst1q_u8(p + 32 * h, vreinterpretq_u8_u16(vzip1q_u16(a, b)));
    vst1q_u8(p + 32 * h + 16, vreinterpretq_u8_u16(vzip2q_u16(a, b)));
  }
#endif
}

// The two taps of 16 output columns in one source row, as channel planes.
struct WindowTaps {
  uint8x16x4_t first;
  uint8x16x4_t second;
};

// Looks up the taps that lie in one chunk (16 pixels from `chunk`), with the
// selectors lowered to the chunk. The first chunk sets every lane (TBL: 0
// outside the chunk); a further chunk changes only the lanes inside it (TBX).
template <bool FirstChunk>
[[gnu::always_inline]] inline void lookUpChunk(const uint8_t* chunk, uint8x16_t first,
                                               uint8x16_t second, WindowTaps& taps) {
  const uint8x16x4_t planes = loadPixelPlanes(chunk);
#pragma GCC unroll 4
  for (int p = 0; p < 4; ++p) {
    if constexpr (FirstChunk) {
      taps.first.val[p] = vqtbl1q_u8(planes.val[p], first);
      taps.second.val[p] = vqtbl1q_u8(planes.val[p], second);
    } else {
      taps.first.val[p] = vqtbx1q_u8(taps.first.val[p], planes.val[p], first);
      taps.second.val[p] = vqtbx1q_u8(taps.second.val[p], planes.val[p], second);
    }
  }
}

// Gathers the taps of one block from `Rows` source rows at once, each given
// by its window start (pixel base of the row), so the rows share the selector
// steps. Chunk k is read while 16 * k is at most the largest offset: exactly
// the chunks that hold a tap, all inside the window.
template <int Rows>
[[gnu::always_inline]] inline void gatherWindowTaps(const uint8_t* const (&windows)[Rows],
                                                    const WindowSelectors& s,
                                                    WindowTaps (&taps)[Rows]) {
#pragma GCC unroll 2
  for (int r = 0; r < Rows; ++r) lookUpChunk<true>(windows[r], s.first, s.second, taps[r]);
  const uint8x16_t step = vdupq_n_u8(kWindowBlock);
  uint8x16_t first = s.first;
  uint8x16_t second = s.second;
  for (int k = 1; kWindowBlock * k <= s.lastOffset; ++k) {
    first = vsubq_u8(first, step);
    second = vsubq_u8(second, step);
#pragma GCC unroll 2
    for (int r = 0; r < Rows; ++r) {
      lookUpChunk<false>(windows[r] + kWindowChunkBytes * k, first, second, taps[r]);
    }
  }
}

// The horizontal results of one block in `Rows` source rows (rows[r] is the
// row's first pixel): per channel plane (w * first + (128 - w) * second + 64)
// >> 7, with the column weights `weights`. The gather and the blends are
// always inlined into the caller: as calls, the taps would go through memory.
template <int Rows>
[[gnu::always_inline]] inline void resampleWindowBlock(const uint8_t* const (&rows)[Rows], int base,
                                                       const WindowSelectors& s,
                                                       const uint8_t* weights,
                                                       uint8x16x4_t (&planes)[Rows]) {
  const uint8_t* windows[Rows];
#pragma GCC unroll 2
  for (int r = 0; r < Rows; ++r) windows[r] = rows[r] + 4 * static_cast<ptrdiff_t>(base);
  WindowTaps taps[Rows];
  gatherWindowTaps(windows, s, taps);
  const uint8x16_t w = vld1q_u8(weights);
#pragma GCC unroll 2
  for (int r = 0; r < Rows; ++r) {
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
      planes[r].val[p] = blendTaps16(taps[r].first.val[p], taps[r].second.val[p], w);
    }
  }
}

// A row-cache hit of a height-enlarged body: the vertical blend of two
// resampled rows, 64 bytes a step, then 16, then byte by byte.
inline void blendRowSlots(const uint8_t* top, const uint8_t* bottom, unsigned weight, int bytes,
                          uint8_t* out) {
  const uint8x16_t w = vdupq_n_u8(static_cast<uint8_t>(weight));
  int i = 0;
  for (; i + 64 <= bytes; i += 64) {
#pragma GCC unroll 4
    for (int k = 0; k < 64; k += 16) {
      vst1q_u8(out + i + k, blendTaps16(vld1q_u8(top + i + k), vld1q_u8(bottom + i + k), w));
    }
  }
  for (; i + 16 <= bytes; i += 16) {
    vst1q_u8(out + i, blendTaps16(vld1q_u8(top + i), vld1q_u8(bottom + i), w));
  }
  for (; i < bytes; ++i) out[i] = blendTaps(top[i], bottom[i], weight);
}

// The keys of the two-slot row cache of a height-enlarged body (the source
// row each slot holds, -1 for none) and the step of one output row with first
// source row y0 and second row y1: when a key is y0 (key 1 looked at first)
// that slot is the top slot and the other the bottom slot, refilled with y1
// unless its key is y1 already (a hit); otherwise both slots are refilled,
// slot 0 with y0 and slot 1 with y1.
struct RowCacheStep {
  enum Kind { kHit, kRefillBottom, kRefillBoth } kind;
  int top;
  int bottom;
};

struct RowCacheKeys {
  int key[2] = {-1, -1};

  RowCacheStep next(int y0, int y1) {
    if (key[1] == y0 || key[0] == y0) {
      const int top = key[1] == y0 ? 1 : 0;
      const int bottom = 1 - top;
      if (key[bottom] == y1) return {RowCacheStep::kHit, top, bottom};
      key[bottom] = y1;
      return {RowCacheStep::kRefillBottom, top, bottom};
    }
    key[0] = y0;
    key[1] = y1;
    return {RowCacheStep::kRefillBoth, 0, 1};
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
