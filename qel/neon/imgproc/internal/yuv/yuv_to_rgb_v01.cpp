#include "qel/neon/imgproc/internal/yuv/yuv_to_rgb_v01.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/yuv/yuv_nv21_rows.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_yuv_to_rgb_v01 {

namespace {

constexpr int kDstChannels = 4;

constexpr int32_t kRV = 1435, kGU = 352, kGV = 731, kBU = 1814;
constexpr int32_t kHalf = 512;

// The chroma terms of one block, rounding half included.
struct ChromaTerms {
  int32_t r, g, b;
};

ChromaTerms chromaTerms(int v, int u) {
  const int32_t vp = v - 128, up = u - 128;
  return {kRV * vp + kHalf, kHalf - kGU * up - kGV * vp, kBU * up + kHalf};
}

unsigned char toByte(int32_t q10) {
  return static_cast<unsigned char>(std::clamp(q10 >> 10, 0, 255));
}

void storePixel(unsigned char* out, int y, const ChromaTerms& t) {
  const int32_t luma = y * 1024;
  out[0] = toByte(luma + t.r);
  out[1] = toByte(luma + t.g);
  out[2] = toByte(luma + t.b);
  out[3] = 255;
}

// ---- vector sixteen-pixel step ---------------------------------------------
//
// Y' = 1024 Y is a multiple of 1024, so (Y' + term) >> 10 = Y + (term >> 10)
// exactly: each chroma term is shifted once, per chroma pair, into 16 bits
// (|term >> 10| < 256), and a pixel is Y plus its term, saturated to 0..255.

// The shifted terms of one channel for 16 pixels (each chroma pair's term
// duplicated for its two columns): pixels 0-7 and 8-15.
struct PixelTerms {
  int16x8_t low, high;
};

[[gnu::always_inline]] inline int16x8_t shiftedTerms(int32x4_t low, int32x4_t high) {
  return vcombine_s16(vshrn_n_s32(low, 10), vshrn_n_s32(high, 10));
}

[[gnu::always_inline]] inline PixelTerms spreadToPixels(int16x8_t terms) {
  return {vzip1q_s16(terms, terms), vzip2q_s16(terms, terms)};
}

struct VectorTerms {
  PixelTerms r, g, b;
};

[[gnu::always_inline]] inline VectorTerms vectorTerms(uint8x8_t v8, uint8x8_t u8) {
  const uint8x8_t bias = vdup_n_u8(128);
  const int16x8_t v = vreinterpretq_s16_u16(vsubl_u8(v8, bias));
  const int16x8_t u = vreinterpretq_s16_u16(vsubl_u8(u8, bias));
  const int16x4_t vl = vget_low_s16(v), vh = vget_high_s16(v);
  const int16x4_t ul = vget_low_s16(u), uh = vget_high_s16(u);
  const int32x4_t half = vdupq_n_s32(kHalf);
  const int16x8_t r = shiftedTerms(vmlal_n_s16(half, vl, kRV), vmlal_n_s16(half, vh, kRV));
  const int16x8_t g = shiftedTerms(vmlsl_n_s16(vmlsl_n_s16(half, ul, kGU), vl, kGV),
                                   vmlsl_n_s16(vmlsl_n_s16(half, uh, kGU), vh, kGV));
  const int16x8_t b = shiftedTerms(vmlal_n_s16(half, ul, kBU), vmlal_n_s16(half, uh, kBU));
  return {spreadToPixels(r), spreadToPixels(g), spreadToPixels(b)};
}

// clamp(Y + term, 0, 255) for 16 pixels. The 16-bit sum wraps like the signed
// one (every value lies within -256 .. 511).
[[gnu::always_inline]] inline uint8x16_t channel16(uint8x16_t y, const PixelTerms& t) {
  const int16x8_t low =
      vreinterpretq_s16_u16(vaddw_u8(vreinterpretq_u16_s16(t.low), vget_low_u8(y)));
  const int16x8_t high = vreinterpretq_s16_u16(vaddw_high_u8(vreinterpretq_u16_s16(t.high), y));
  return vcombine_u8(vqmovun_s16(low), vqmovun_s16(high));
}

[[gnu::always_inline]] inline void convertRow16(const unsigned char* yRow, const VectorTerms& t,
                                                unsigned char* out) {
  const uint8x16_t y = vld1q_u8(yRow);
  uint8x16x4_t px;
  px.val[0] = channel16(y, t.r);
  px.val[1] = channel16(y, t.g);
  px.val[2] = channel16(y, t.b);
  px.val[3] = vdupq_n_u8(255);
  vst4q_u8(out, px);
}

// The steps of this conversion, for the shared NV21 walk.
struct Steps {
  static constexpr int channels = kDstChannels;
  static constexpr auto vectorTerms = &internal_yuv_to_rgb_v01::vectorTerms;
  static constexpr auto convertRow16 = &internal_yuv_to_rgb_v01::convertRow16;
  static constexpr auto pairTerms = &internal_yuv_to_rgb_v01::chromaTerms;
  static constexpr auto storePixel = &internal_yuv_to_rgb_v01::storePixel;
};

}  // namespace

void convertNv21ToRgba(const unsigned char* ySrc, const unsigned char* uvSrc, unsigned char* dst,
                       int w, int h, int yStride, int uvStride, int dstStride) {
  internal_yuv_nv21::convertRows<Steps>(ySrc, uvSrc, dst, w, h, yStride, uvStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_yuv_to_rgb_v01
