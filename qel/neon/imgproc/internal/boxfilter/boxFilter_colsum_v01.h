// Horizontal pass of the three-channel box filters: the K-sums along the
// line buffer and the normalised output row.
//
// Normalisation: out = min(255, (S * M + 2^30) >> 31) with M = round(2^31 / K^2),
// which equals S / K^2 rounded to nearest for every reachable S. The vector
// steps reach the same value in 16-bit lanes: a doubling multiply-high by
// m = round(2^(15 + s) / K^2) gives floor(S * m / 2^15), about S * 2^s / K^2,
// and a rounding narrowing shift by s then gives
// floor((S * m + 2^(14 + s)) / 2^(15 + s)), which is S / K^2 rounded for every
// S up to K^2 * 255 with the (m, s) below (the tests check every sum).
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
  static constexpr int16_t kVectorMultiplier = 29127;
  static constexpr int kVectorShift = 3;
};
template <>
struct BoxNormalization<5> {
  static constexpr int32_t kMultiplier = 85899346;  // 0x051EB852
  static constexpr int16_t kVectorMultiplier = 20972;
  static constexpr int kVectorShift = 4;
};
template <>
struct BoxNormalization<9> {
  static constexpr int32_t kMultiplier = 26512144;  // 0x01948B10
  static constexpr int16_t kVectorMultiplier = 25891;
  static constexpr int kVectorShift = 6;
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
      const uint16x8x3_t lo = sumEight(line + first);
      const uint16x8x3_t hi = sumEight(line + first + 24);
      const uint8x16x3_t out = {{normalizeSixteen(lo.val[0], hi.val[0]),
                                 normalizeSixteen(lo.val[1], hi.val[1]),
                                 normalizeSixteen(lo.val[2], hi.val[2])}};
      vst3q_u8(reinterpret_cast<uint8_t*>(dstRow) + first, out);
    }
    for (; x < width; ++x) doColSumAndNormalizeScalar(line, x, dstRow);
  }

  // The vector normalisation of sixteen sums (at most K^2 * 255), the bytes
  // of `normalize`.
  [[gnu::always_inline]] static uint8x16_t normalizeSixteen(uint16x8_t low, uint16x8_t high) {
    constexpr int kShift = BoxNormalization<K>::kVectorShift;
    const int16x8_t m = vdupq_n_s16(BoxNormalization<K>::kVectorMultiplier);
    const int16x8_t scaledLow = vqdmulhq_s16(vreinterpretq_s16_u16(low), m);
    const int16x8_t scaledHigh = vqdmulhq_s16(vreinterpretq_s16_u16(high), m);
    return vqrshrun_high_n_s16(vqrshrun_n_s16(scaledLow, kShift), scaledHigh, kShift);
  }

 private:
  // The sums of eight pixels whose first window entry starts at `entries`.
  [[gnu::always_inline]] static uint16x8x3_t sumEight(const uint16_t* entries) {
    const uint16x8x3_t first = vld3q_u16(entries);
    uint16x8_t r = first.val[0], g = first.val[1], b = first.val[2];
#pragma GCC unroll 9
    for (int d = 1; d < K; ++d) {
      const uint16x8x3_t v = vld3q_u16(entries + 3 * d);
      r = vaddq_u16(r, v.val[0]);
      g = vaddq_u16(g, v.val[1]);
      b = vaddq_u16(b, v.val[2]);
    }
    return {{r, g, b}};
  }
};

}  // namespace qel::neon::imgproc::internal_boxFilter_v01
