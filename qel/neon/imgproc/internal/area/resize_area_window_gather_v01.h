// The window gather of the three-channel windowed area-coefficient bodies,
// shared by every window size N and both vertical directions.
//
// Output columns go in blocks of 16. Each block reads its taps from a window
// of 16 * N consecutive source pixels that starts at its window base (the
// block's first tap, pulled back to srcW - 16 * N near the right edge). The
// window is loaded in chunks of 16 pixels with a three-way de-interleaving
// load, and byte table lookups hand every lane its first and second tap per
// channel plane: the first chunk with TBL (an index of 16 or more gives 0),
// each further chunk with the indexes lowered by 16 and TBX (such an index
// keeps the lane). The tables are the generic body's (one builder serves
// both), so the horizontal blend gives the generic body's bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_area_table_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_blend_v01.h"
#include "qel/neon/imgproc/internal/common/resize_edge_bound_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

constexpr int kAreaChannels = 3;
constexpr int kAreaBlock = 16;  // output columns per block, source pixels per chunk
constexpr int kAreaChunkBytes = kAreaChannels * kAreaBlock;

// The scratch tables of a windowed body, obtained from the free store in the
// order of the members (each zero-filled) and released in the reverse order:
//   columns.index   the first tap of each column; a block's first entry holds
//                   the block's window base instead
//   columns.weight  the weight of the first tap, 0..128
//   rows.index, rows.weight   the same for the rows
//   localIndex      a block column's first tap minus its window base (low 8
//                   bits); 0 for the leading and trailing columns
// leading is the count of leading columns (source pixel 0 alone), blocks run
// from there in steps of 16 while one fits, trailing is the first column
// after the last block.
struct AreaWindowTables {
  AreaAxisTable columns;
  AreaAxisTable rows;
  std::unique_ptr<uint8_t[]> localIndex;
  int leading;
  int trailing;

  AreaWindowTables(int srcW, int srcH, int dstW, int dstH, int windowPixels)
      : columns(buildAreaAxisTable(srcW, dstW)),
        rows(buildAreaAxisTable(srcH, dstH)),
        localIndex(new uint8_t[static_cast<size_t>(dstW)]()),
        leading(axisLeadingCount(srcW, dstW)),
        trailing(placeWindows(srcW, dstW, windowPixels)) {}

  // Column x + j's own first tap, for a block starting at x (j = 0 reads it
  // back from the base: its local index never exceeds 16 * N - 1).
  int32_t blockTap(int x, int j) const {
    return j == 0 ? columns.index[x] + localIndex[x] : columns.index[x + j];
  }

 private:
  int placeWindows(int srcW, int dstW, int windowPixels) {
    int x = leading;
    for (; x <= dstW - kAreaBlock; x += kAreaBlock) {
      int32_t* index = &columns.index[x];
      const int32_t base = std::min(index[0], srcW - windowPixels);
      for (int j = 0; j < kAreaBlock; ++j) {
        localIndex[x + j] = static_cast<uint8_t>(index[j] - base);
      }
      index[0] = base;
    }
    return x;
  }
};

// Channel c of one source row at output column x, resampled horizontally with
// first tap i0 and weight w: (w * P[i0] + (128 - w) * P[min(i0 + 1, srcW - 1)]
// + 64) >> 7.
inline uint8_t resampleAreaTap(const uint8_t* row, int32_t i0, int srcW, unsigned w, int c) {
  const int32_t i1 = std::min(i0 + 1, srcW - 1);
  return blendTaps(row[kAreaChannels * static_cast<ptrdiff_t>(i0) + c],
                   row[kAreaChannels * static_cast<ptrdiff_t>(i1) + c], w);
}

// The preparation of one block, once per block for all its source rows:
// the window base, first- and second-tap local indexes, weights, the largest
// local index of either tap (the last lane's second tap) and whether the
// window holds every tap. The second tap is min(p + 1, srcW - 1 - base), with
// p + 1 saturating and the room beyond the base capped at 255.
struct AreaBlock {
  int x;
  int32_t base;
  int lastOffset;
  bool inWindow;
  uint8x16_t first;
  uint8x16_t second;
  uint8x16_t weight;
};

// The window holds every tap when the base is not negative and the last
// second tap lies below 16 * N pixels after it. Under the dispatcher's choice
// of N it always does, except where single-precision positions step unevenly
// (N = 2 on rows of tens of thousands of pixels): the last second tap can then
// be pixel 16 * N of the window, whose chunk may reach past the row, and such
// a block takes its taps directly.
inline AreaBlock prepareAreaBlock(const AreaWindowTables& t, int x, int srcW, int windowPixels) {
  const int32_t base = t.columns.index[x];
  const int32_t lastTap = std::min(t.columns.index[x + kAreaBlock - 1] + 1, srcW - 1);
  const int lastOffset = lastTap - base;
  const uint8x16_t first = vld1q_u8(&t.localIndex[x]);
  const int room = std::min(srcW - 1 - base, 255);
  const uint8x16_t second =
      vminq_u8(vqaddq_u8(first, vdupq_n_u8(1)), vdupq_n_u8(static_cast<uint8_t>(room)));
  const bool inWindow = base >= 0 && lastOffset < windowPixels;
  return {x, base, lastOffset, inWindow, first, second, vld1q_u8(&t.columns.weight[x])};
}

// Sixteen three-byte pixels as three channel planes. On AArch64 this is the
// structure load; the emulation layer elsewhere moves structures byte by
// byte, so there each plane is picked from the three registers by one byte
// shuffle per register (an index of 16 or more gives 0) and joined.
inline uint8x16x3_t loadAreaPlanes(const uint8_t* p) {
#if defined(__aarch64__)
  return vld3q_u8(p);
#else
  const uint8x16_t bytes[3] = {vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32)};
  uint8x16x3_t planes;
  for (int c = 0; c < kAreaChannels; ++c) {
    uint8x16_t plane = vdupq_n_u8(0);
    for (int r = 0; r < 3; ++r) {
      uint8_t pick[16];
      for (int k = 0; k < 16; ++k) {
        const int i = 3 * k + c - 16 * r;
        pick[k] = i >= 0 && i < 16 ? static_cast<uint8_t>(i) : 0xff;
      }
      plane = vorrq_u8(plane, vqtbl1q_u8(bytes[r], vld1q_u8(pick)));
    }
    planes.val[c] = plane;
  }
  return planes;
#endif
}

// The two taps of 16 output columns in one source row, as channel planes.
struct AreaTaps {
  uint8x16x3_t first;
  uint8x16x3_t second;
};

// Looks up the taps that lie in one chunk (16 pixels from `chunk`), with the
// indexes lowered to the chunk. The first chunk sets every lane (TBL: 0
// outside the chunk); a further chunk changes only the lanes inside it (TBX).
template <bool FirstChunk>
[[gnu::always_inline]] inline void lookUpAreaChunk(const uint8_t* chunk, uint8x16_t first,
                                                   uint8x16_t second, AreaTaps& taps) {
  const uint8x16x3_t planes = loadAreaPlanes(chunk);
#pragma GCC unroll 3
  for (int c = 0; c < kAreaChannels; ++c) {
    if constexpr (FirstChunk) {
      taps.first.val[c] = vqtbl1q_u8(planes.val[c], first);
      taps.second.val[c] = vqtbl1q_u8(planes.val[c], second);
    } else {
      taps.first.val[c] = vqtbx1q_u8(taps.first.val[c], planes.val[c], first);
      taps.second.val[c] = vqtbx1q_u8(taps.second.val[c], planes.val[c], second);
    }
  }
}

// The horizontal values of a block whose window holds its taps, from `Rows`
// source rows (rows[r] is the row's first pixel) that share the index steps.
// Chunk k is read while 16 * k is at most the largest local index: exactly
// the chunks that hold a tap, all inside the window.
template <int Rows>
[[gnu::always_inline]] inline void gatherAreaBlock(const uint8_t* const (&rows)[Rows],
                                                   const AreaBlock& b,
                                                   uint8x16x3_t (&planes)[Rows]) {
  const uint8_t* windows[Rows];
  AreaTaps taps[Rows];
#pragma GCC unroll 2
  for (int r = 0; r < Rows; ++r) {
    windows[r] = rows[r] + kAreaChannels * static_cast<ptrdiff_t>(b.base);
    lookUpAreaChunk<true>(windows[r], b.first, b.second, taps[r]);
  }
  const uint8x16_t step = vdupq_n_u8(kAreaBlock);
  uint8x16_t first = b.first;
  uint8x16_t second = b.second;
  for (int k = 1; kAreaBlock * k <= b.lastOffset; ++k) {
    first = vsubq_u8(first, step);
    second = vsubq_u8(second, step);
#pragma GCC unroll 2
    for (int r = 0; r < Rows; ++r) {
      lookUpAreaChunk<false>(windows[r] + kAreaChunkBytes * k, first, second, taps[r]);
    }
  }
#pragma GCC unroll 2
  for (int r = 0; r < Rows; ++r) {
#pragma GCC unroll 3
    for (int c = 0; c < kAreaChannels; ++c) {
      planes[r].val[c] = blendTaps16(taps[r].first.val[c], taps[r].second.val[c], b.weight);
    }
  }
}

// The same values with every tap read directly, for a block whose window
// does not hold its taps.
template <int Rows>
[[gnu::noinline]] inline void resampleAreaBlockDirect(const AreaWindowTables& t, int srcW,
                                                      const uint8_t* const (&rows)[Rows],
                                                      const AreaBlock& b,
                                                      uint8x16x3_t (&planes)[Rows]) {
  for (int r = 0; r < Rows; ++r) {
    uint8_t lanes[kAreaChannels][kAreaBlock];
    for (int j = 0; j < kAreaBlock; ++j) {
      const int32_t i0 = t.blockTap(b.x, j);
      const unsigned w = t.columns.weight[b.x + j];
      for (int c = 0; c < kAreaChannels; ++c) lanes[c][j] = resampleAreaTap(rows[r], i0, srcW, w, c);
    }
    for (int c = 0; c < kAreaChannels; ++c) planes[r].val[c] = vld1q_u8(lanes[c]);
  }
}

// The horizontal values of block b in `Rows` source rows: per channel plane,
// lane k is column b.x + k.
template <int Rows>
[[gnu::always_inline]] inline void resampleAreaBlock(const AreaWindowTables& t, int srcW,
                                                     const uint8_t* const (&rows)[Rows],
                                                     const AreaBlock& b,
                                                     uint8x16x3_t (&planes)[Rows]) {
  if (b.inWindow) {
    gatherAreaBlock(rows, b, planes);
  } else {
    resampleAreaBlockDirect(t, srcW, rows, b, planes);
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
