// One vector step of whole pixels for the rotation kernels: load, store and
// reverse the pixel order of the step. One- and three-channel steps hold
// sixteen pixels (three-channel pixels de-interleaved into three registers);
// four-channel steps hold four pixels as 32-bit lanes.
#pragma once

#include <cstdint>
#include <cstring>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_rotate_v00 {

// Reverses the sixteen bytes of a register.
inline uint8x16_t reverseBytes(uint8x16_t v) {
  const uint8x16_t halvesReversed = vrev64q_u8(v);
  return vextq_u8(halvesReversed, halvesReversed, 8);
}

// Reverses the four 32-bit lanes of a register.
inline uint32x4_t reverseLanes(uint32x4_t v) {
  const uint32x4_t pairsReversed = vrev64q_u32(v);
  return vextq_u32(pairsReversed, pairsReversed, 2);
}

// Moves one pixel of `channels` bytes.
inline void copyPixel(const uint8_t* src, uint8_t* dst, int channels) {
  for (int c = 0; c < channels; ++c) dst[c] = src[c];
}

// Exchanges two pixels of `channels` bytes.
inline void swapPixel(uint8_t* a, uint8_t* b, int channels) {
  for (int c = 0; c < channels; ++c) {
    const uint8_t t = a[c];
    a[c] = b[c];
    b[c] = t;
  }
}

template <int kChannels>
struct LoadStoreAdaptor;

template <>
struct LoadStoreAdaptor<1> {
  using Vector = uint8x16_t;
  static constexpr int kPixelsPerStep = 16;
  static Vector load(const uint8_t* p) { return vld1q_u8(p); }
  static void store(uint8_t* p, Vector v) { vst1q_u8(p, v); }
  static Vector reverse(Vector v) { return reverseBytes(v); }
};

template <>
struct LoadStoreAdaptor<3> {
  using Vector = uint8x16x3_t;
  static constexpr int kPixelsPerStep = 16;
  static Vector load(const uint8_t* p) { return vld3q_u8(p); }
  static void store(uint8_t* p, Vector v) { vst3q_u8(p, v); }
  static Vector reverse(Vector v) {
    for (int c = 0; c < 3; ++c) v.val[c] = reverseBytes(v.val[c]);
    return v;
  }
};

template <>
struct LoadStoreAdaptor<4> {
  using Vector = uint32x4_t;
  static constexpr int kPixelsPerStep = 4;
  static Vector load(const uint8_t* p) { return vreinterpretq_u32_u8(vld1q_u8(p)); }
  static void store(uint8_t* p, Vector v) { vst1q_u8(p, vreinterpretq_u8_u32(v)); }
  static Vector reverse(Vector v) { return reverseLanes(v); }
};

}  // namespace qel::neon::imgproc::internal_rotate_v00
