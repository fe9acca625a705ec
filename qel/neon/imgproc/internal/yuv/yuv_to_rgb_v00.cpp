/*
 * Converts NV21 to packed RGB in single-precision float. The shared row walk calls in through
 * Steps: the chroma of a 2x2 block is first turned into one additive term per colour, and those
 * terms are then added to the luma of the block's pixels in both rows. Sixteen-column steps use
 * the vector functions, leftover column pairs the scalar ones. The two sides order their roundings
 * differently, so their float results need not agree to the last bit.
 */
#include "qel/neon/imgproc/internal/yuv/yuv_to_rgb_v00.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/yuv/yuv_nv21_rows.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_yuv_to_rgb_v00 {

namespace {

constexpr int kDstChannels = 3;

constexpr float kRV = 1.402f;
constexpr float kGV = 0.714f;
constexpr float kGU = 0.344f;
constexpr float kBU = 1.772f;

// ---- scalar two-pixel step -------------------------------------------------

struct ChromaTerms {
  float r, g, b;
};

// Green with the u product rounded first, then the fused v step.
ChromaTerms scalarTerms(int v8, int u8) {
  const float v = static_cast<float>(v8 - 128);
  const float u = static_cast<float>(u8 - 128);
  // The terms are offsets to luma: V = 255 gives v = 127 and a red term near 178, while V = U =
  // 128 gives zeros and so a grey pixel.
  return {v * kRV, std::fmaf(v, -kGV, u * -kGU), u * kBU};
}

unsigned char roundToByte(float term, float y) {
  // The clamp has to precede the cast, since converting an out-of-range float to unsigned char is
  // undefined.
  return static_cast<unsigned char>(std::clamp(std::round(term + y), 0.0f, 255.0f));
}

void storePixel(unsigned char* out, int y8, const ChromaTerms& t) {
  const float y = static_cast<float>(y8);
  out[0] = roundToByte(t.r, y);
  out[1] = roundToByte(t.g, y);
  out[2] = roundToByte(t.b, y);
}

// ---- vector sixteen-pixel step ---------------------------------------------

// Terms of 8 blocks, each duplicated for its two pixel columns: pixels 0-3,
// 4-7, 8-11, 12-15.
struct PixelTerms {
  float32x4_t q[4];
};

PixelTerms spreadToPixels(float32x4_t low, float32x4_t high) {
  // Zipping low with itself yields lanes 0, 0, 1, 1 and then 2, 2, 3, 3, which lines each block's
  // term up with its two columns.
  const float32x4x2_t a = vzipq_f32(low, low);
  const float32x4x2_t b = vzipq_f32(high, high);
  return {{a.val[0], a.val[1], b.val[0], b.val[1]}};
}

struct VectorTerms {
  PixelTerms r, g, b;
};

float32x4_t centred(uint16x4_t c) {
  // The subtraction runs on signed lanes so that a chroma byte of 0 becomes -128 instead of
  // wrapping.
  return vcvtq_f32_s32(vsubq_s32(vreinterpretq_s32_u32(vmovl_u16(c)), vdupq_n_s32(128)));
}

// Green with the v product rounded first, then the fused u step.
VectorTerms vectorTerms(uint8x8_t v8, uint8x8_t u8) {
  const uint16x8_t v16 = vmovl_u8(v8);
  const uint16x8_t u16 = vmovl_u8(u8);
  const float32x4_t v[2] = {centred(vget_low_u16(v16)), centred(vget_high_u16(v16))};
  const float32x4_t u[2] = {centred(vget_low_u16(u16)), centred(vget_high_u16(u16))};
  float32x4_t r[2], g[2], b[2];
  for (int i = 0; i < 2; ++i) {
    r[i] = vmulq_f32(v[i], vdupq_n_f32(kRV));
    g[i] = vfmaq_f32(vmulq_f32(v[i], vdupq_n_f32(-kGV)), u[i], vdupq_n_f32(-kGU));
    b[i] = vmulq_f32(u[i], vdupq_n_f32(kBU));
  }
  return {spreadToPixels(r[0], r[1]), spreadToPixels(g[0], g[1]), spreadToPixels(b[0], b[1])};
}

// Truncation of clamp(term + (y + 0.5), 0, 255) for 16 pixels.
uint8x16_t channel16(const float32x4_t yHalf[4], const PixelTerms& t) {
  const float32x4_t lo = vdupq_n_f32(0.0f);
  const float32x4_t hi = vdupq_n_f32(255.0f);
  uint16x4_t part[4];
  for (int i = 0; i < 4; ++i) {
    // The upper limit must come before the narrowing, which keeps only the low bits: 300 would end
    // up as 44.
    const float32x4_t c = vminq_f32(vmaxq_f32(vaddq_f32(t.q[i], yHalf[i]), lo), hi);
    part[i] = vmovn_u32(vcvtq_u32_f32(c));
  }
  return vcombine_u8(vmovn_u16(vcombine_u16(part[0], part[1])),
                     vmovn_u16(vcombine_u16(part[2], part[3])));
}

void convertRow16(const unsigned char* yRow, const VectorTerms& t, unsigned char* out) {
  const uint8x16_t y = vld1q_u8(yRow);
  const uint16x8_t yl = vmovl_u8(vget_low_u8(y));
  const uint16x8_t yh = vmovl_u8(vget_high_u8(y));
  const uint16x4_t quarters[4] = {vget_low_u16(yl), vget_high_u16(yl), vget_low_u16(yh),
                                  vget_high_u16(yh)};
  float32x4_t yHalf[4];
  for (int i = 0; i < 4; ++i) {
    // Adding the half once serves all three channels and makes the later truncation round: luma 10
    // with a term of 0.6 gives 11.1, stored as 11.
    yHalf[i] = vaddq_f32(vcvtq_f32_u32(vmovl_u16(quarters[i])), vdupq_n_f32(0.5f));
  }
  uint8x16x3_t px;
  px.val[0] = channel16(yHalf, t.r);
  px.val[1] = channel16(yHalf, t.g);
  px.val[2] = channel16(yHalf, t.b);
  vst3q_u8(out, px);
}

// The steps of this conversion, for the shared NV21 walk.
struct Steps {
  static constexpr int channels = kDstChannels;
  // The qualified names reach the namespace functions; a bare name would find the member being
  // declared.
  static constexpr auto vectorTerms = &internal_yuv_to_rgb_v00::vectorTerms;
  static constexpr auto convertRow16 = &internal_yuv_to_rgb_v00::convertRow16;
  static constexpr auto pairTerms = &internal_yuv_to_rgb_v00::scalarTerms;
  static constexpr auto storePixel = &internal_yuv_to_rgb_v00::storePixel;
};

}  // namespace

void convertNv21ToRgb(const unsigned char* ySrc, const unsigned char* uvSrc, unsigned char* dst,
                      int w, int h, int yStride, int uvStride, int dstStride) {
  internal_yuv_nv21::convertRows<Steps>(ySrc, uvSrc, dst, w, h, yStride, uvStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_yuv_to_rgb_v00
