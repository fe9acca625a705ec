// Horizontal pass of the three-channel box filters: the K-sums along the
// line buffer and the normalised output row.
//
// Normalisation: out = min(255, (S * M + 2^30) >> 31) with M = round(2^31 / K^2),
// which equals S / K^2 rounded to nearest for every reachable S. The vector
// steps compute the same value with a saturating rounding doubling
// multiply-high ((2 * S * M + 2^31) >> 32) and saturating narrowing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_boxFilter_v01 {

template <int K>
struct BoxNormalization;
template <>
struct BoxNormalization<3> {
  static constexpr int32_t kMultiplier = 238609294;  // 0x0E38E38E
};
template <>
struct BoxNormalization<5> {
  static constexpr int32_t kMultiplier = 85899346;  // 0x051EB852
};
template <>
struct BoxNormalization<9> {
  static constexpr int32_t kMultiplier = 26512144;  // 0x01948B10
};

template <typename T, int kChannels, int kVersion, int K, bool kNormalize>
struct FilterColSumProcessor {
  static_assert(sizeof(T) == 1 && kChannels == 3 && kVersion == 1, "three-channel bytes only");
  static_assert(kNormalize, "normalised filter only");
  static constexpr int32_t kMultiplier = BoxNormalization<K>::kMultiplier;

  static uint8_t normalize(uint32_t sum) {
    const int64_t scaled = (static_cast<int64_t>(sum) * kMultiplier + (int64_t{1} << 30)) >> 31;
    return static_cast<uint8_t>(std::min<int64_t>(255, scaled));
  }

  // Output pixel x from the line buffer (entries of columns x - r .. x + r).
  static void doColSumAndNormalizeScalar(const uint16_t* line, int x, T* dstRow) {
    const ptrdiff_t first = static_cast<ptrdiff_t>(x) * 3;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      uint32_t sum = 0;
#pragma GCC unroll 9
      for (int d = 0; d < K; ++d) sum += line[first + 3 * d + c];
      dstRow[first + c] = static_cast<T>(normalize(sum));
    }
  }

  // Sixteen pixels per vector step, the rest through the scalar member.
  static void doColSumAndOutputXIdxExpanded(const uint16_t* line, int width, T* dstRow) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
      const ptrdiff_t first = static_cast<ptrdiff_t>(x) * 3;
      const uint8x8x3_t lo = sumAndNormalizeEight(line + first);
      const uint8x8x3_t hi = sumAndNormalizeEight(line + first + 24);
      const uint8x16x3_t out = {{vcombine_u8(lo.val[0], hi.val[0]),
                                 vcombine_u8(lo.val[1], hi.val[1]),
                                 vcombine_u8(lo.val[2], hi.val[2])}};
      vst3q_u8(reinterpret_cast<uint8_t*>(dstRow) + first, out);
    }
    for (; x < width; ++x) doColSumAndNormalizeScalar(line, x, dstRow);
  }

 private:
  [[gnu::always_inline]] static uint8x8_t normalizeEight(uint16x8_t sum) {
    const int32x4_t m = vdupq_n_s32(kMultiplier);
    const int32x4_t lo = vqrdmulhq_s32(vreinterpretq_s32_u32(vmovl_u16(vget_low_u16(sum))), m);
    const int32x4_t hi = vqrdmulhq_s32(vreinterpretq_s32_u32(vmovl_high_u16(sum)), m);
    return vqmovn_u16(vcombine_u16(vqmovun_s32(lo), vqmovun_s32(hi)));
  }

  // Eight pixels whose first window entry starts at `entries`.
  [[gnu::always_inline]] static uint8x8x3_t sumAndNormalizeEight(const uint16_t* entries) {
    const uint16x8x3_t first = vld3q_u16(entries);
    uint16x8_t r = first.val[0], g = first.val[1], b = first.val[2];
#pragma GCC unroll 9
    for (int d = 1; d < K; ++d) {
      const uint16x8x3_t v = vld3q_u16(entries + 3 * d);
      r = vaddq_u16(r, v.val[0]);
      g = vaddq_u16(g, v.val[1]);
      b = vaddq_u16(b, v.val[2]);
    }
    return {{normalizeEight(r), normalizeEight(g), normalizeEight(b)}};
  }
};

}  // namespace qel::neon::imgproc::internal_boxFilter_v01
