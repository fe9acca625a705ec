// Alpha fusion of four-channel pixels under a one-channel 8-bit mask: the
// mask byte m gives the pixel the weight a = floor(128 * m / 255) for the
// first source (all four channels alike) and 128 - a for the second.
//
// The weight is formed two ways with the same result for every mask byte:
// for the pixels taken sixteen at a time from the left edge of a row the mask
// row is first converted into a scratch row of floats m * 0.003921569f, and
// a = trunc(that * 128); for the pixels left at the end of the row
// a = trunc(m * (128 / 255)) in double precision.
//
// Nothing is checked but the sizes: strides are positive and at least a row;
// the destination may be the first source with the same stride.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "SdkStatus.h"
#include "qel/neon/imgproc/internal/fusion/alphaFusion_blend_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_alphaFusion_v01 {

constexpr float kMaskToUnit = 0.003921569f;           // the float nearest 1/255
constexpr double kMaskToWeight = 0.5019607843137255;  // 128/255

// The weight of the pixels at the end of a row.
inline int maskWeightTail(uint8_t m) { return static_cast<int>(m * kMaskToWeight); }

// The weight of a vector pixel from its scratch-row entry.
inline int maskWeightFromUnit(float unit) { return static_cast<int>(unit * 128.0f); }

inline float maskUnit(uint8_t m) { return static_cast<float>(m) * kMaskToUnit; }

// Scratch entries for the first `count` mask bytes (count a multiple of 16).
inline void convertMaskRow(const uint8_t* mask, float* unit, int count) {
  const float32x4_t scale = vdupq_n_f32(kMaskToUnit);
  for (int i = 0; i < count; i += 16) {
    const uint8x16_t m = vld1q_u8(mask + i);
    const uint16x8_t lo = vmovl_u8(vget_low_u8(m));
    const uint16x8_t hi = vmovl_high_u8(m);
    vst1q_f32(unit + i, vmulq_f32(vcvtq_f32_u32(vmovl_u16(vget_low_u16(lo))), scale));
    vst1q_f32(unit + i + 4, vmulq_f32(vcvtq_f32_u32(vmovl_high_u16(lo)), scale));
    vst1q_f32(unit + i + 8, vmulq_f32(vcvtq_f32_u32(vmovl_u16(vget_low_u16(hi))), scale));
    vst1q_f32(unit + i + 12, vmulq_f32(vcvtq_f32_u32(vmovl_high_u16(hi)), scale));
  }
}

// Sixteen weights from sixteen scratch entries.
inline uint8x16_t weightsFromUnits(const float* unit) {
  const float32x4_t toWeight = vdupq_n_f32(128.0f);
  uint32x4_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = vcvtq_u32_f32(vmulq_f32(vld1q_f32(unit + 4 * k), toWeight));
  const uint16x8_t lo = vcombine_u16(vmovn_u32(w[0]), vmovn_u32(w[1]));
  const uint16x8_t hi = vcombine_u16(vmovn_u32(w[2]), vmovn_u32(w[3]));
  return vcombine_u8(vmovn_u16(lo), vmovn_u16(hi));
}

inline void blendPixelTail(const uint8_t* s1, const uint8_t* s2, uint8_t m, uint8_t* dst) {
  const int a = maskWeightTail(m);
  for (int c = 0; c < 4; ++c) dst[c] = blendElement(s1[c], s2[c], a);
}

// One row of `width` pixels; `unit` holds at least width entries.
inline void blendMaskedRow(const uint8_t* s1, const uint8_t* s2, const uint8_t* mask, uint8_t* dst,
                           int width, float* unit) {
  const int vectorPixels = width - width % 16;
  convertMaskRow(mask, unit, vectorPixels);
  int x = 0;
  for (; x < vectorPixels; x += 16) {
    const uint8x16_t a = weightsFromUnits(unit + x);
    const uint8x16x4_t p1 = vld4q_u8(s1 + 4 * x);
    const uint8x16x4_t p2 = vld4q_u8(s2 + 4 * x);
    uint8x16x4_t out;
    for (int c = 0; c < 4; ++c) out.val[c] = blendSixteen(p1.val[c], p2.val[c], a);
    vst4q_u8(dst + 4 * x, out);
  }
  for (; x < width; ++x) blendPixelTail(s1 + 4 * x, s2 + 4 * x, mask[x], dst + 4 * x);
}

template <typename SrcT, typename DstT, int kChannels, int kVersion, typename MaskT, int kZero>
int alphaFusion_v01(const SrcT* s1, const SrcT* s2, const MaskT* mask, DstT* dst, int width,
                    int height, int stride1, int stride2, int maskStride, int dstStride) {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1 && sizeof(MaskT) == 1, "8-bit data only");
  static_assert(kChannels == 4 && kVersion == 1 && kZero == 0, "four-channel instance only");
  if (width < 1 || height < 1) return SDK_SUCCESS;
  std::unique_ptr<float[]> unit(new float[static_cast<size_t>(width)]());
  const auto* p1 = reinterpret_cast<const uint8_t*>(s1);
  const auto* p2 = reinterpret_cast<const uint8_t*>(s2);
  const auto* pm = reinterpret_cast<const uint8_t*>(mask);
  auto* pd = reinterpret_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y) {
    blendMaskedRow(p1 + static_cast<ptrdiff_t>(y) * stride1, p2 + static_cast<ptrdiff_t>(y) * stride2,
                   pm + static_cast<ptrdiff_t>(y) * maskStride,
                   pd + static_cast<ptrdiff_t>(y) * dstStride, width, unit.get());
  }
  return SDK_SUCCESS;
}

}  // namespace qel::neon::imgproc::internal_alphaFusion_v01
