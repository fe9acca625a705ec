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

// Four-channel pixels are 32-bit lanes. The rows need not be 4-byte aligned,
// so the 32-bit structure loads and stores go through an aligned copy except
// on AArch64, where they accept any address.
template <>
struct PixelVectors<4> {
  static constexpr int kPixels = 4;

  template <int K>
  static void loadStrided(const uint8_t* p, uint8x16_t (&v)[K]) {
#if defined(__aarch64__)
    const uint32_t* lanes = reinterpret_cast<const uint32_t*>(p);
#else
    alignas(16) uint32_t lanes[4 * K];
    std::memcpy(lanes, p, sizeof(lanes));
#endif
    if constexpr (K == 2) {
      const uint32x4x2_t t = vld2q_u32(lanes);
      for (int j = 0; j < K; ++j) v[j] = vreinterpretq_u8_u32(t.val[j]);
    } else if constexpr (K == 3) {
      const uint32x4x3_t t = vld3q_u32(lanes);
      for (int j = 0; j < K; ++j) v[j] = vreinterpretq_u8_u32(t.val[j]);
    } else {
      static_assert(K == 4, "two to four pixel groups");
      const uint32x4x4_t t = vld4q_u32(lanes);
      for (int j = 0; j < K; ++j) v[j] = vreinterpretq_u8_u32(t.val[j]);
    }
  }

  template <int K>
  static void storeStrided(uint8_t* p, const uint8x16_t (&v)[K]) {
#if defined(__aarch64__)
    uint32_t* lanes = reinterpret_cast<uint32_t*>(p);
#else
    alignas(16) uint32_t lanes[4 * K];
#endif
    if constexpr (K == 2) {
      vst2q_u32(lanes, (uint32x4x2_t{{vreinterpretq_u32_u8(v[0]), vreinterpretq_u32_u8(v[1])}}));
    } else if constexpr (K == 3) {
      vst3q_u32(lanes, (uint32x4x3_t{{vreinterpretq_u32_u8(v[0]), vreinterpretq_u32_u8(v[1]),
                                      vreinterpretq_u32_u8(v[2])}}));
    } else {
      static_assert(K == 4, "two to four pixel groups");
      vst4q_u32(lanes, (uint32x4x4_t{{vreinterpretq_u32_u8(v[0]), vreinterpretq_u32_u8(v[1]),
                                      vreinterpretq_u32_u8(v[2]), vreinterpretq_u32_u8(v[3])}}));
    }
#if !defined(__aarch64__)
    std::memcpy(p, lanes, sizeof(lanes));
#endif
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
