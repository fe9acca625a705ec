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

// Terms of 8 blocks, each duplicated for the two pixels of its columns, as
// four vectors covering pixels 0-3, 4-7, 8-11, 12-15.
struct PixelTerms {
  int32x4_t q[4];
};

PixelTerms spreadToPixels(int32x4_t low, int32x4_t high) {
  const int32x4x2_t a = vzipq_s32(low, low);
  const int32x4x2_t b = vzipq_s32(high, high);
  return {{a.val[0], a.val[1], b.val[0], b.val[1]}};
}

struct VectorTerms {
  PixelTerms r, g, b;
};

VectorTerms vectorTerms(uint8x8_t v8, uint8x8_t u8) {
  const int16x8_t v = vsubq_s16(vreinterpretq_s16_u16(vmovl_u8(v8)), vdupq_n_s16(128));
  const int16x8_t u = vsubq_s16(vreinterpretq_s16_u16(vmovl_u8(u8)), vdupq_n_s16(128));
  const int32x4_t half = vdupq_n_s32(kHalf);
  const int32x4_t rl = vmlal_n_s16(half, vget_low_s16(v), kRV);
  const int32x4_t rh = vmlal_n_s16(half, vget_high_s16(v), kRV);
  const int32x4_t gl = vmlsl_n_s16(vmlsl_n_s16(half, vget_low_s16(u), kGU), vget_low_s16(v), kGV);
  const int32x4_t gh =
      vmlsl_n_s16(vmlsl_n_s16(half, vget_high_s16(u), kGU), vget_high_s16(v), kGV);
  const int32x4_t bl = vmlal_n_s16(half, vget_low_s16(u), kBU);
  const int32x4_t bh = vmlal_n_s16(half, vget_high_s16(u), kBU);
  return {spreadToPixels(rl, rh), spreadToPixels(gl, gh), spreadToPixels(bl, bh)};
}

// clamp((Y' + term) >> 10, 0, 255) for 16 pixels.
uint8x16_t channel16(const int32x4_t luma[4], const PixelTerms& t) {
  uint16x4_t part[4];
  for (int i = 0; i < 4; ++i) part[i] = vqshrun_n_s32(vaddq_s32(luma[i], t.q[i]), 10);
  return vcombine_u8(vqmovn_u16(vcombine_u16(part[0], part[1])),
                     vqmovn_u16(vcombine_u16(part[2], part[3])));
}

void convertRow16(const unsigned char* yRow, const VectorTerms& t, unsigned char* out) {
  const uint8x16_t y = vld1q_u8(yRow);
  const uint16x8_t yl = vmovl_u8(vget_low_u8(y));
  const uint16x8_t yh = vmovl_u8(vget_high_u8(y));
  const int32x4_t luma[4] = {vreinterpretq_s32_u32(vshll_n_u16(vget_low_u16(yl), 10)),
                             vreinterpretq_s32_u32(vshll_n_u16(vget_high_u16(yl), 10)),
                             vreinterpretq_s32_u32(vshll_n_u16(vget_low_u16(yh), 10)),
                             vreinterpretq_s32_u32(vshll_n_u16(vget_high_u16(yh), 10))};
  uint8x16x4_t px;
  px.val[0] = channel16(luma, t.r);
  px.val[1] = channel16(luma, t.g);
  px.val[2] = channel16(luma, t.b);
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
