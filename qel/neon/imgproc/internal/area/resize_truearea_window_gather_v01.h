// The window gather and the horizontal pass of the windowed true-area bodies,
// for windows of K blocks of 16 source pixels (instances N = 2K - 1 and 2K).
//
// A plane's window is read as K blocks, each with one de-interleaving load
// that parts its 16 pixels into three channel vectors. The eight lookup bytes
// of the group pick the taps: block 0 by TBL (a byte of 16 or more gives 0),
// block j by TBX with the bytes lowered by 16 * j (a lowered byte outside
// 0..15 keeps the lane). A tap's byte l is below 16 in block l / 16 alone, and
// the no-tap byte 0xFF stays above 15 in every block, so it gathers 0.
//
// The sums of a group are kept by channel: the eight sums of channel c at
// 3 * x + 8 * c (x the group's first column); tail columns keep theirs
// interleaved at 3 * x + c. Every stage of the row loop either works entry by
// entry or knows this layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_window_lookup_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// The columns of a windowed body: the coverage tables with the window bases
// in their group-first entries, and the lookup bytes.
struct TrueAreaWindowColumns {
  const TrueAreaAxis& axis;
  const TrueAreaWindowLookups& lookups;
};

// Sixteen three-byte pixels parted into their channels: on AArch64 the
// de-interleaving structure load. The emulation layer elsewhere moves
// structures byte by byte, so there each channel is picked from the three
// 16-byte parts by one byte shuffle per part.
[[gnu::always_inline]] inline uint8x16x3_t loadPixelChannels(const unsigned char* p) {
#if defined(__aarch64__)
  return vld3q_u8(p);
#else
  // kPick[c][part]: the lane of channel c's byte in that part, 0xFF elsewhere.
  alignas(16) static constexpr uint8_t kPick[3][3][16] = {
      {{0, 3, 6, 9, 12, 15, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
       {255, 255, 255, 255, 255, 255, 2, 5, 8, 11, 14, 255, 255, 255, 255, 255},
       {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 1, 4, 7, 10, 13}},
      {{1, 4, 7, 10, 13, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
       {255, 255, 255, 255, 255, 0, 3, 6, 9, 12, 15, 255, 255, 255, 255, 255},
       {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 2, 5, 8, 11, 14}},
      {{2, 5, 8, 11, 14, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
       {255, 255, 255, 255, 255, 1, 4, 7, 10, 13, 255, 255, 255, 255, 255, 255},
       {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 3, 6, 9, 12, 15}}};
  const uint8x16_t parts[3] = {vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32)};
  uint8x16x3_t channels;
  for (int c = 0; c < kTrueAreaChannels; ++c) {
    channels.val[c] = vorrq_u8(vorrq_u8(vqtbl1q_u8(parts[0], vld1q_u8(kPick[c][0])),
                                        vqtbl1q_u8(parts[1], vld1q_u8(kPick[c][1]))),
                               vqtbl1q_u8(parts[2], vld1q_u8(kPick[c][2])));
  }
  return channels;
#endif
}

// The eight taps of one plane of a group, one vector per channel.
template <int K>
[[gnu::always_inline]] inline uint8x8x3_t gatherTaps(const unsigned char* row, int32_t base,
                                                    const uint8_t* lookup) {
  const unsigned char* window = row + static_cast<ptrdiff_t>(kTrueAreaChannels) * base;
  const uint8x8_t bytes = vld1_u8(lookup);
  const uint8x16x3_t first = loadPixelChannels(window);
  uint8x8x3_t taps;
#pragma GCC unroll 3
  for (int c = 0; c < kTrueAreaChannels; ++c) taps.val[c] = vqtbl1_u8(first.val[c], bytes);
#pragma GCC unroll 8
  for (int j = 1; j < K; ++j) {
    const uint8x16x3_t block =
        loadPixelChannels(window + kTrueAreaChannels * kTrueAreaBlock * j);
    const uint8x8_t lowered = vsub_u8(bytes, vdup_n_u8(static_cast<uint8_t>(kTrueAreaBlock * j)));
#pragma GCC unroll 3
    for (int c = 0; c < kTrueAreaChannels; ++c) {
      taps.val[c] = vqtbx1_u8(taps.val[c], block.val[c], lowered);
    }
  }
  return taps;
}

// Round15(weight * sample) of eight columns, each product rounded by itself.
[[gnu::always_inline]] inline uint16x8_t roundedTerms(uint8x8_t samples, uint16x8_t weights) {
  const uint16x8_t wide = vmovl_u8(samples);
  const uint16x4_t low = vrshrn_n_u32(vmull_u16(vget_low_u16(wide), vget_low_u16(weights)), 15);
  return vrshrn_high_n_u32(low, vmull_high_u16(wide, weights), 15);
}

// The horizontal sums of one group in one source row, per channel. Every sum
// is at most 255 * (whole pixels + 2), which 16 bits hold for K <= 8.
template <int K>
[[gnu::always_inline]] inline uint16x8x3_t groupSums(const unsigned char* row,
                                                     const TrueAreaWindowColumns& columns,
                                                     int x) {
  const TrueAreaAxis& axis = columns.axis;
  const TrueAreaWindowLookups& lookups = columns.lookups;
  const size_t dstW = static_cast<size_t>(axis.length);
  const uint8x8x3_t lead = gatherTaps<K>(row, axis.leadIndex[x], lookups.lead.get() + x);
  const uint8x8x3_t tail = gatherTaps<K>(row, axis.tailIndex[x], lookups.tail.get() + x);
  const uint16x8_t leadWeights = vld1q_u16(axis.leadWeight.get() + x);
  const uint16x8_t tailWeights = vld1q_u16(axis.tailWeight.get() + x);
  uint16x8x3_t sums;
#pragma GCC unroll 3
  for (int c = 0; c < kTrueAreaChannels; ++c) {
    sums.val[c] = vaddq_u16(roundedTerms(tail.val[c], tailWeights),
                            roundedTerms(lead.val[c], leadWeights));
  }
  for (size_t k = 0; k < lookups.gatheredPlanes; ++k) {
    const size_t entry = k * dstW + static_cast<size_t>(x);
    const uint8x8x3_t whole = gatherTaps<K>(row, axis.whole[entry], lookups.whole.get() + entry);
#pragma GCC unroll 3
    for (int c = 0; c < kTrueAreaChannels; ++c) sums.val[c] = vaddw_u8(sums.val[c], whole.val[c]);
  }
  return sums;
}

// The horizontal sums of source row `row` into `out`, or added to it with
// `Accumulate`: the groups from their windows, the tail columns one by one.
template <int K, bool Accumulate>
void windowRowSums(const unsigned char* row, const TrueAreaWindowColumns& columns,
                   uint32_t* out) {
  const int dstW = columns.axis.length;
  int x = 0;
  for (; x <= dstW - kTrueAreaGroup; x += kTrueAreaGroup) {
    const uint16x8x3_t sums = groupSums<K>(row, columns, x);
    uint32_t* group = out + static_cast<ptrdiff_t>(kTrueAreaChannels) * x;
#pragma GCC unroll 3
    for (int c = 0; c < kTrueAreaChannels; ++c) {
      uint32_t* lanes = group + kTrueAreaGroup * c;
      if constexpr (Accumulate) {
        vst1q_u32(lanes, vaddw_u16(vld1q_u32(lanes), vget_low_u16(sums.val[c])));
        vst1q_u32(lanes + 4, vaddw_high_u16(vld1q_u32(lanes + 4), sums.val[c]));
      } else {
        vst1q_u32(lanes, vmovl_u16(vget_low_u16(sums.val[c])));
        vst1q_u32(lanes + 4, vmovl_high_u16(sums.val[c]));
      }
    }
  }
  for (; x < dstW; ++x) {
    uint32_t sums[kTrueAreaChannels];
    trueAreaColumnSums(row, columns.axis, x, sums);
    uint32_t* target = out + static_cast<ptrdiff_t>(kTrueAreaChannels) * x;
    for (int c = 0; c < kTrueAreaChannels; ++c) {
      target[c] = Accumulate ? target[c] + sums[c] : sums[c];
    }
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
