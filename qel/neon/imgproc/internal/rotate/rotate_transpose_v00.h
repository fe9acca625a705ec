// Register transposes used by the quarter turns: a 16 x 16 tile of bytes and
// a 4 x 4 tile of 32-bit pixels. After the call register i holds what was
// column i of the tile.
#pragma once

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_rotate_v00 {

// Transposes 2 x 2 blocks of bytes between the registers i and i + 1.
[[gnu::always_inline]] inline void transposeByteLevel(uint8x16_t r[16]) {
#pragma GCC unroll 8
  for (int i = 0; i < 16; i += 2) {
    const uint8x16_t lo = vtrn1q_u8(r[i], r[i + 1]);
    const uint8x16_t hi = vtrn2q_u8(r[i], r[i + 1]);
    r[i] = lo;
    r[i + 1] = hi;
  }
}

// Transposes 2 x 2 blocks of 16-bit elements between registers i and i + 2.
[[gnu::always_inline]] inline void transposeHalfwordLevel(uint8x16_t r[16]) {
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    if (i & 2) continue;
    const uint16x8_t a = vreinterpretq_u16_u8(r[i]);
    const uint16x8_t b = vreinterpretq_u16_u8(r[i + 2]);
    r[i] = vreinterpretq_u8_u16(vtrn1q_u16(a, b));
    r[i + 2] = vreinterpretq_u8_u16(vtrn2q_u16(a, b));
  }
}

// Transposes 2 x 2 blocks of 32-bit elements between registers i and i + 4.
[[gnu::always_inline]] inline void transposeWordLevel(uint8x16_t r[16]) {
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    if (i & 4) continue;
    const uint32x4_t a = vreinterpretq_u32_u8(r[i]);
    const uint32x4_t b = vreinterpretq_u32_u8(r[i + 4]);
    r[i] = vreinterpretq_u8_u32(vtrn1q_u32(a, b));
    r[i + 4] = vreinterpretq_u8_u32(vtrn2q_u32(a, b));
  }
}

// Transposes 2 x 2 blocks of 64-bit halves between registers i and i + 8.
[[gnu::always_inline]] inline void transposeDoublewordLevel(uint8x16_t r[16]) {
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const uint64x2_t a = vreinterpretq_u64_u8(r[i]);
    const uint64x2_t b = vreinterpretq_u64_u8(r[i + 8]);
    r[i] = vreinterpretq_u8_u64(vtrn1q_u64(a, b));
    r[i + 8] = vreinterpretq_u8_u64(vtrn2q_u64(a, b));
  }
}

[[gnu::always_inline]] inline void transpose16x16Bytes(uint8x16_t r[16]) {
  transposeByteLevel(r);
  transposeHalfwordLevel(r);
  transposeWordLevel(r);
  transposeDoublewordLevel(r);
}

[[gnu::always_inline]] inline void transpose4x4Words(uint32x4_t r[4]) {
  const uint32x4_t t0 = vtrn1q_u32(r[0], r[1]);
  const uint32x4_t t1 = vtrn2q_u32(r[0], r[1]);
  const uint32x4_t t2 = vtrn1q_u32(r[2], r[3]);
  const uint32x4_t t3 = vtrn2q_u32(r[2], r[3]);
  r[0] = vreinterpretq_u32_u64(vtrn1q_u64(vreinterpretq_u64_u32(t0), vreinterpretq_u64_u32(t2)));
  r[1] = vreinterpretq_u32_u64(vtrn1q_u64(vreinterpretq_u64_u32(t1), vreinterpretq_u64_u32(t3)));
  r[2] = vreinterpretq_u32_u64(vtrn2q_u64(vreinterpretq_u64_u32(t0), vreinterpretq_u64_u32(t2)));
  r[3] = vreinterpretq_u32_u64(vtrn2q_u64(vreinterpretq_u64_u32(t1), vreinterpretq_u64_u32(t3)));
}

}  // namespace qel::neon::imgproc::internal_rotate_v00
