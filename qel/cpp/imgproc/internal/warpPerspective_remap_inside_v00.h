// Bilinear interpolation of pixels whose four taps all lie inside the source,
// from the byte offset of each pixel's top-left tap and its fractions, with
// the single-precision steps of the perspective warp's interpolation.
//
// The taps are gathered with two 16-byte loads a pixel: the top one from the
// top-left tap (its bytes 0 .. 5 are the top-left and top-right taps), the
// bottom one from ten bytes before the bottom-left tap (its bytes 10 .. 15
// are the bottom taps). Neither leaves the source when its rows are at least
// ten bytes apart: a top-left tap at column srcW - 2 or less and row srcH - 2
// or less puts the top load's end on the last row's last byte at most, the
// bottom load's end on that byte at most, and the bottom load's start at or
// after the source's first byte. Two rounds of byte and halfword zips turn
// the loads of four pixels into byte k of the four pixels side by side
// (bytes 4k .. 4k + 3 of one register for k = 0 .. 3 of the loads' first
// eight bytes, of another for k = 4 .. 7); one table lookup then takes such a
// run into the low bytes of four 32-bit lanes, ready for conversion.
//
// The steps: a = 1 - fx, top = fma(fx, tr, a * tl), d = fma(fx, br,
// fma(a, bl, -top)), v = round(fma(d, fy, top)), as the perspective warp's
// interpolation does. Rounding to nearest is symmetric, so
// fma(a, bl, -top) = -(top - a * bl) rounded and d = -(e - fx * br) rounded
// with e that value: the negations are folded into fused subtractions, which
// give these values exactly (a zero result of the two comes out +0 both ways,
// and adding or subtracting a +0 product to top then gives top again). The
// value lies within [0, 255]: the taps are bytes and the weights a, fx and
// 1 - fy, fy sum to one within a few units in the last place, so v is above
// -0.5 and below 255.5 and rounds (half away from zero) to a byte, which the
// conversion to an unsigned integer takes as it is and the narrowing keeps.
#pragma once

#include <cstdint>
#include <cstring>

#include "qel_neon.h"

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

// The lookup indices that take run k (bytes 4k .. 4k + 3, byte k of pixels
// 0 .. 3) into lanes 0 .. 3; the other bytes of the lanes come out zero.
struct InsideTapIndices {
  uint8x16_t run[4];

  // The bottom load starts this many bytes before the bottom-left tap.
  static constexpr int kBottomShift = 10;

  InsideTapIndices() {
    static constexpr uint8_t kRuns[4][16] = {
        {0, 0x80, 0x80, 0x80, 1, 0x80, 0x80, 0x80, 2, 0x80, 0x80, 0x80, 3, 0x80, 0x80, 0x80},
        {4, 0x80, 0x80, 0x80, 5, 0x80, 0x80, 0x80, 6, 0x80, 0x80, 0x80, 7, 0x80, 0x80, 0x80},
        {8, 0x80, 0x80, 0x80, 9, 0x80, 0x80, 0x80, 10, 0x80, 0x80, 0x80, 11, 0x80, 0x80, 0x80},
        {12, 0x80, 0x80, 0x80, 13, 0x80, 0x80, 0x80, 14, 0x80, 0x80, 0x80, 15, 0x80, 0x80, 0x80}};
    for (int k = 0; k < 4; ++k) run[k] = vld1q_u8(kRuns[k]);
  }
};

// The three channels of four pixels, one value a 32-bit lane.
struct InsideGroup {
  uint32x4_t r, g, b;
};

[[gnu::always_inline]] inline float32x4_t tapRun(uint8x16_t runs, uint8x16_t index) {
  return vcvtq_f32_u32(vreinterpretq_u32_u8(vqtbl1q_u8(runs, index)));
}

[[gnu::always_inline]] inline uint32x4_t interpolateChannelInside(float32x4_t tl, float32x4_t tr,
                                                                  float32x4_t bl, float32x4_t br,
                                                                  float32x4_t x, float32x4_t y,
                                                                  float32x4_t a) {
  const float32x4_t upper = vfmaq_f32(vmulq_f32(a, tl), x, tr);
  const float32x4_t e = vfmsq_f32(upper, a, bl);
  const float32x4_t minusD = vfmsq_f32(e, x, br);
  return vcvtaq_u32_f32(vfmsq_f32(upper, minusD, y));
}

// Byte k of four 8-byte runs (the first or last eight bytes of each
// pixel's load) side by side: runs 0 .. 3 in `low`, 4 .. 7 in `high`.
struct Runs {
  uint8x16_t low, high;
};

[[gnu::always_inline]] inline Runs sideBySide(uint16x8_t first, uint16x8_t second) {
  return {vreinterpretq_u8_u16(vzip1q_u16(first, second)),
          vreinterpretq_u8_u16(vzip2q_u16(first, second))};
}

// Four pixels: top-left offsets at `offset`, fractions x and y. `below` is
// the source pointer moved one row down and kBottomShift bytes back.
[[gnu::always_inline]] inline InsideGroup interpolateInsideFour(const uint8_t* src,
                                                                const uint8_t* below,
                                                                const int32_t* offset,
                                                                float32x4_t x, float32x4_t y,
                                                                const InsideTapIndices& i) {
  const auto top = [&](int p) { return vld1q_u8(src + offset[p]); };
  const auto bottom = [&](int p) { return vld1q_u8(below + offset[p]); };
  // Top taps: bytes 0 .. 5 of the top loads; bottom taps: bytes 10 .. 15 of
  // the bottom loads, bytes 2 .. 7 of their last eight.
  const Runs t = sideBySide(vreinterpretq_u16_u8(vzip1q_u8(top(0), top(1))),
                            vreinterpretq_u16_u8(vzip1q_u8(top(2), top(3))));
  const Runs b = sideBySide(vreinterpretq_u16_u8(vzip2q_u8(bottom(0), bottom(1))),
                            vreinterpretq_u16_u8(vzip2q_u8(bottom(2), bottom(3))));
  const float32x4_t a = vsubq_f32(vdupq_n_f32(1.0f), x);
  const uint8x16_t* k = i.run;
  return {interpolateChannelInside(tapRun(t.low, k[0]), tapRun(t.low, k[3]), tapRun(b.low, k[2]),
                                   tapRun(b.high, k[1]), x, y, a),
          interpolateChannelInside(tapRun(t.low, k[1]), tapRun(t.high, k[0]),
                                   tapRun(b.low, k[3]), tapRun(b.high, k[2]), x, y, a),
          interpolateChannelInside(tapRun(t.low, k[2]), tapRun(t.high, k[1]),
                                   tapRun(b.high, k[0]), tapRun(b.high, k[3]), x, y, a)};
}

// The bytes of one channel of eight pixels.
[[gnu::always_inline]] inline uint8x8_t narrowEight(uint32x4_t first, uint32x4_t second) {
  return vmovn_u16(vcombine_u16(vmovn_u32(first), vmovn_u32(second)));
}

// Two groups of four pixels of one row (offsets at `offset`, four each) into
// 24 interleaved bytes.
[[gnu::always_inline]] inline void interpolateInsideEight(const uint8_t* src, const uint8_t* below,
                                                          const int32_t* offset, float32x4_t x0,
                                                          float32x4_t y0, float32x4_t x1,
                                                          float32x4_t y1,
                                                          const InsideTapIndices& i,
                                                          uint8_t* out) {
  const InsideGroup p = interpolateInsideFour(src, below, offset, x0, y0, i);
  const InsideGroup q = interpolateInsideFour(src, below, offset + 4, x1, y1, i);
  uint8x8x3_t bytes;
  bytes.val[0] = narrowEight(p.r, q.r);
  bytes.val[1] = narrowEight(p.g, q.g);
  bytes.val[2] = narrowEight(p.b, q.b);
  vst3_u8(out, bytes);
}

// One channel of two groups of four pixels as halfwords, the values kept
// (each lies within 0 .. 255).
[[gnu::always_inline]] inline uint16x8_t halfwordsOf(uint32x4_t first, uint32x4_t second) {
  return vuzp1q_u16(vreinterpretq_u16_u32(first), vreinterpretq_u16_u32(second));
}

// The three channels of eight pixels as halfwords.
struct InsideEight {
  uint16x8_t r, g, b;
};

[[gnu::always_inline]] inline InsideEight insideEightOf(const InsideGroup& p,
                                                        const InsideGroup& q) {
  return {halfwordsOf(p.r, q.r), halfwordsOf(p.g, q.g), halfwordsOf(p.b, q.b)};
}

[[gnu::always_inline]] inline uint8x16_t bytesOf(uint16x8_t first, uint16x8_t second) {
  return vuzp1q_u8(vreinterpretq_u8_u16(first), vreinterpretq_u8_u16(second));
}

// Sixteen pixels (eight and eight) into 48 interleaved bytes.
[[gnu::always_inline]] inline void storeInsideSixteen(const InsideEight& low,
                                                      const InsideEight& high, uint8_t* out) {
  const uint8x16x3_t bytes = {
      {bytesOf(low.r, high.r), bytesOf(low.g, high.g), bytesOf(low.b, high.b)}};
  vst3q_u8(out, bytes);
}

// Four pixels into 12 interleaved bytes.
[[gnu::always_inline]] inline void interpolateInsideGroup(const uint8_t* src, const uint8_t* below,
                                                          const int32_t* offset, float32x4_t x,
                                                          float32x4_t y,
                                                          const InsideTapIndices& i,
                                                          uint8_t* out) {
  const InsideGroup p = interpolateInsideFour(src, below, offset, x, y, i);
  uint8x8x3_t bytes;
  bytes.val[0] = narrowEight(p.r, p.r);
  bytes.val[1] = narrowEight(p.g, p.g);
  bytes.val[2] = narrowEight(p.b, p.b);
  uint8_t interleaved[24];
  vst3_u8(interleaved, bytes);
  std::memcpy(out, interleaved, 12);
}

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
