// Alpha fusion of two 8-bit images of one size into a third, in 1/128.
//
//   alphaFusion_v01<unsigned char, unsigned char, float, 0>(
//       s1, s2, alpha, dst, width, height, stride1, stride2, dstStride)
// blends bytes (width counts elements) with a = trunc(alpha * 128) for s1 and
// 128 - a for s2. Refuses a null pointer and an alpha outside [0, 1] (NaN
// included) with 769; a width or height below 1 writes nothing and returns 0;
// then a stride of INT_MIN or a packed row longer than INT_MAX bytes gives 769.
//
//   alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
//       s1, s2, mask, dst, W, H, stride1, stride2, maskStride, dstStride)
// blends four-channel pixels with a = floor(128 * m / 255) per mask byte m.
// Refuses a null pointer with 769; a width or height below 1 writes nothing
// and returns 0; a mask stride shorter than the width, a stride of INT_MIN and
// a packed row longer than INT_MAX bytes are refused with 769.
//
// A stride of 0 means packed rows; a negative stride s with pointer p means
// the rows lie bottom-up from p + (height - 1) * s. In both forms the
// destination may be the first source with the same stride.
#pragma once

#include <cstdint>
#include <type_traits>

#include "SdkStatus.h"
#include "qel/core/image_front.h"
#include "qel/neon/imgproc/internal/fusion/alphaFusion_mask_v01.h"
#include "qel/neon/imgproc/internal/fusion/alphaFusion_scalar_v01.h"

namespace qel::neon::imgproc {

template <typename SrcT, typename DstT, typename AlphaT, int kZero>
int alphaFusion_v01(const SrcT* s1, const SrcT* s2, AlphaT alpha, DstT* dst, int width,
                    int height, int stride1, int stride2, int dstStride) {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1, "8-bit data only");
  static_assert(std::is_same<AlphaT, float>::value && kZero == 0, "float alpha instance only");
  if (s1 == nullptr || s2 == nullptr || dst == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (!(alpha >= 0.0f && alpha <= 1.0f)) return SDK_INVALID_ARGUMENT_ERR;
  if (width < 1 || height < 1) return SDK_SUCCESS;
  using core::normalizePlane;
  const auto* b1 = reinterpret_cast<const uint8_t*>(s1);
  const auto* b2 = reinterpret_cast<const uint8_t*>(s2);
  auto* bd = reinterpret_cast<uint8_t*>(dst);
  core::Plane<const uint8_t> in1{}, in2{};
  core::Plane<uint8_t> out{};
  if (!normalizePlane(b1, width, height, 1, stride1, in1) ||
      !normalizePlane(b2, width, height, 1, stride2, in2) ||
      !normalizePlane(bd, width, height, 1, dstStride, out)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  internal_alphaFusion_v01::blendRowsWithAlpha(in1.data, in2.data, alpha, out.data, width, height,
                                               in1.stride, in2.stride, out.stride);
  return SDK_SUCCESS;
}

template <typename SrcT, typename DstT, int kChannels, int kVersion, typename MaskT, int kZero>
int alphaFusion_v01(const SrcT* s1, const SrcT* s2, const MaskT* mask, DstT* dst, int width,
                    int height, int stride1, int stride2, int maskStride, int dstStride) {
  static_assert(kChannels == 4 && kVersion == 1 && kZero == 0, "four-channel instance only");
  if (s1 == nullptr || s2 == nullptr || mask == nullptr || dst == nullptr) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (width < 1 || height < 1) return SDK_SUCCESS;
  using core::normalizePlane;
  const auto* b1 = reinterpret_cast<const uint8_t*>(s1);
  const auto* b2 = reinterpret_cast<const uint8_t*>(s2);
  const auto* bm = reinterpret_cast<const uint8_t*>(mask);
  auto* bd = reinterpret_cast<uint8_t*>(dst);
  core::Plane<const uint8_t> in1{}, in2{}, weights{};
  core::Plane<uint8_t> out{};
  // A mask row holds `width` bytes; a shorter stride describes no mask image.
  if (!normalizePlane(b1, width, height, kChannels, stride1, in1) ||
      !normalizePlane(b2, width, height, kChannels, stride2, in2) ||
      !core::normalizeRowPlane(bm, width, height, 1, maskStride, weights) ||
      !normalizePlane(bd, width, height, kChannels, dstStride, out)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  return internal_alphaFusion_v01::alphaFusion_v01<uint8_t, uint8_t, kChannels, kVersion, uint8_t,
                                                   kZero>(
      in1.data, in2.data, weights.data, out.data, width, height, in1.stride, in2.stride,
      weights.stride, out.stride);
}

}  // namespace qel::neon::imgproc
