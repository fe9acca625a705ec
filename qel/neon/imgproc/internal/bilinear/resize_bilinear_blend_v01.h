// The two-tap blend of the bilinear kernels, (w * a + (128 - w) * b + 64) >> 7
// with w in 0..128, as one scalar and as sixteen byte lanes, and the pixel
// vectors of one or four interleaved channels that the exact-ratio kernels
// load and store.
#pragma once

#include <cstdint>
#include <cstring>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

constexpr int kBlendOne = 128;

inline uint8_t blendTaps(unsigned a, unsigned b, unsigned w) {
  return static_cast<uint8_t>((w * a + (kBlendOne - w) * b + 64u) >> 7);
}

// Sixteen lanes, each with its own weight.
inline uint8x16_t blendTaps16(uint8x16_t a, uint8x16_t b, uint8x16_t w) {
  const uint8x16_t rest = vsubq_u8(vdupq_n_u8(kBlendOne), w);
  const uint16x8_t lo =
      vmlal_u8(vmull_u8(vget_low_u8(a), vget_low_u8(w)), vget_low_u8(b), vget_low_u8(rest));
  const uint16x8_t hi =
      vmlal_u8(vmull_u8(vget_high_u8(a), vget_high_u8(w)), vget_high_u8(b), vget_high_u8(rest));
  return vcombine_u8(vrshrn_n_u16(lo, 7), vrshrn_n_u16(hi, 7));
}

inline uint8x16_t blendTaps16(uint8x16_t a, uint8x16_t b, unsigned w) {
  return blendTaps16(a, b, vdupq_n_u8(static_cast<uint8_t>(w)));
}

// One register of pixels with Channels interleaved bytes each: 16 pixels of
// one channel or 4 pixels of four. Strided loads split K consecutive groups of
// pixels into K registers (pixel i of register j is pixel K * i + j); strided
// stores interleave them back.
template <int Channels>
struct PixelVectors;

template <>
struct PixelVectors<1> {
  static constexpr int kPixels = 16;

  static void loadStrided(const uint8_t* p, uint8x16_t (&v)[2]) {
    const uint8x16x2_t t = vld2q_u8(p);
    v[0] = t.val[0];
    v[1] = t.val[1];
  }
  static void loadStrided(const uint8_t* p, uint8x16_t (&v)[3]) {
    const uint8x16x3_t t = vld3q_u8(p);
    for (int j = 0; j < 3; ++j) v[j] = t.val[j];
  }
  static void loadStrided(const uint8_t* p, uint8x16_t (&v)[4]) {
    const uint8x16x4_t t = vld4q_u8(p);
    for (int j = 0; j < 4; ++j) v[j] = t.val[j];
  }
  static void storeStrided(uint8_t* p, const uint8x16_t (&v)[2]) {
    vst2q_u8(p, (uint8x16x2_t{{v[0], v[1]}}));
  }
  static void storeStrided(uint8_t* p, const uint8x16_t (&v)[3]) {
    vst3q_u8(p, (uint8x16x3_t{{v[0], v[1], v[2]}}));
  }
  static void storeStrided(uint8_t* p, const uint8x16_t (&v)[4]) {
    vst4q_u8(p, (uint8x16x4_t{{v[0], v[1], v[2], v[3]}}));
  }
};

// Four-channel pixels are 32-bit lanes. On AArch64 the 32-bit structure loads
// and stores take any address. Elsewhere the rows need not be 4-byte aligned,
// so two and four groups are split and joined with unzips and zips of byte
// loads, and three groups go through an aligned copy.
template <>
struct PixelVectors<4> {
  static constexpr int kPixels = 4;

  template <int K>
  static void loadStrided(const uint8_t* p, uint8x16_t (&v)[K]) {
    static_assert(K >= 2 && K <= 4, "two to four pixel groups");
#if defined(__aarch64__)
    const uint32_t* lanes = reinterpret_cast<const uint32_t*>(p);
    if constexpr (K == 2) {
      unpack(vld2q_u32(lanes), v);
    } else if constexpr (K == 3) {
      unpack(vld3q_u32(lanes), v);
    } else {
      unpack(vld4q_u32(lanes), v);
    }
#else
    if constexpr (K == 3) {
      alignas(16) uint32_t lanes[12];
      std::memcpy(lanes, p, sizeof(lanes));
      unpack(vld3q_u32(lanes), v);
    } else {
      uint32x4_t r[K];
      for (int j = 0; j < K; ++j) r[j] = vreinterpretq_u32_u8(vld1q_u8(p + 16 * j));
      if constexpr (K == 2) {
        unpack(vuzpq_u32(r[0], r[1]), v);
      } else {
        const uint32x4x2_t low = vuzpq_u32(r[0], r[1]);   // pixels 0,2,4,6 | 1,3,5,7
        const uint32x4x2_t high = vuzpq_u32(r[2], r[3]);  // pixels 8,10,.. | 9,11,..
        const uint32x4x2_t even = vuzpq_u32(low.val[0], high.val[0]);  // 0 mod 4 | 2 mod 4
        const uint32x4x2_t odd = vuzpq_u32(low.val[1], high.val[1]);   // 1 mod 4 | 3 mod 4
        v[0] = vreinterpretq_u8_u32(even.val[0]);
        v[1] = vreinterpretq_u8_u32(odd.val[0]);
        v[2] = vreinterpretq_u8_u32(even.val[1]);
        v[3] = vreinterpretq_u8_u32(odd.val[1]);
      }
    }
#endif
  }

  template <int K>
  static void storeStrided(uint8_t* p, const uint8x16_t (&v)[K]) {
    static_assert(K >= 2 && K <= 4, "two to four pixel groups");
    uint32x4_t r[K];
    for (int j = 0; j < K; ++j) r[j] = vreinterpretq_u32_u8(v[j]);
#if defined(__aarch64__)
    uint32_t* lanes = reinterpret_cast<uint32_t*>(p);
    if constexpr (K == 2) {
      vst2q_u32(lanes, (uint32x4x2_t{{r[0], r[1]}}));
    } else if constexpr (K == 3) {
      vst3q_u32(lanes, (uint32x4x3_t{{r[0], r[1], r[2]}}));
    } else {
      vst4q_u32(lanes, (uint32x4x4_t{{r[0], r[1], r[2], r[3]}}));
    }
#else
    if constexpr (K == 3) {
      alignas(16) uint32_t lanes[12];
      vst3q_u32(lanes, (uint32x4x3_t{{r[0], r[1], r[2]}}));
      std::memcpy(p, lanes, sizeof(lanes));
    } else if constexpr (K == 2) {
      const uint32x4x2_t z = vzipq_u32(r[0], r[1]);
      vst1q_u8(p, vreinterpretq_u8_u32(z.val[0]));
      vst1q_u8(p + 16, vreinterpretq_u8_u32(z.val[1]));
    } else {
      const uint32x4x2_t even = vzipq_u32(r[0], r[2]);  // 0 2 0 2 ...
      const uint32x4x2_t odd = vzipq_u32(r[1], r[3]);   // 1 3 1 3 ...
      for (int h = 0; h < 2; ++h) {
        const uint32x4x2_t z = vzipq_u32(even.val[h], odd.val[h]);
        vst1q_u8(p + 32 * h, vreinterpretq_u8_u32(z.val[0]));
        vst1q_u8(p + 32 * h + 16, vreinterpretq_u8_u32(z.val[1]));
      }
    }
#endif
  }

 private:
  template <typename Structure, int K>
  static void unpack(const Structure& t, uint8x16_t (&v)[K]) {
    for (int j = 0; j < K; ++j) v[j] = vreinterpretq_u8_u32(t.val[j]);
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
