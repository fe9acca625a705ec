// Normalised box filter for one-channel 8-bit images over a
// (2r + 1) x (2r + 1) window, any radius r from 1 to 127, with the
// reflect-101 border (reflected repeatedly on small images):
//
//   boxFilter_v00<unsigned char, qel::BorderType::REFLECT_101, true>(
//       src, dst, width, height, srcStride, dstStride, radius, reserved)
//
// Each output byte is trunc(S * reciprocal + 0.5) for the window sum S and
// the float nearest 1 / (2r + 1)^2. Returns 769 for a null pointer, a radius
// below 1 or a width or height below the radius; 1536 for a radius above 127
// (tested after the 769 cases); 769 for a stride of INT_MIN (after the
// radius checks); else 0. A refused call writes nothing. A
// stride of 0 means a packed row; a negative stride s with pointer p means a
// bottom-up image starting at p + (height - 1) * s. Source and destination
// must not overlap. The reserved argument is not read.
#pragma once

#include "SdkStatus.h"
#include "qel/core/dispatch_control.h"
#include "qel/core/image_front.h"
#include "qel/extension/neon/internal/boxFilter3x3.h"
#include "qel/extension/neon/internal/boxFilter5x5.h"
#include "qel/extension/neon/internal/boxFilter_direct.h"
#include "qel/extension/neon/internal/boxFilter_general.h"
#include "qel/qel_types.h"

namespace qel_extension::neon {

template <typename T, qel::BorderType Border, bool kNormalize>
int boxFilter_v00(const T* src, T* dst, int width, int height, int srcStride, int dstStride,
                  int radius, int reserved) {
  static_assert(sizeof(T) == 1, "8-bit samples only");
  if (src == nullptr || dst == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (height < radius || radius < 1 || width < radius) return SDK_INVALID_ARGUMENT_ERR;
  if (radius > internal_boxFilter_v00::kMaxRadius) return SDK_ERR_UNSUPPORT;
  qel::core::Plane<const T> in{};
  qel::core::Plane<T> out{};
  if (!qel::core::normalizePlane(src, width, height, 1, srcStride, in) ||
      !qel::core::normalizePlane(dst, width, height, 1, dstStride, out)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }

  if (qel::core::genericBodiesForced()) {
    internal_boxFilter_v00::boxFilterDirect(reinterpret_cast<const uint8_t*>(in.data),
                                            reinterpret_cast<uint8_t*>(out.data), width, height,
                                            in.stride, out.stride, radius);
    return SDK_SUCCESS;
  }
  if (radius == 1) {
    return detail20201109::boxFilter3x3_impl<T, Border, kNormalize>()(
        in.data, out.data, width, height, in.stride, out.stride, reserved);
  }
  if (radius == 2) {
    return detail20201112::boxFilter5x5_impl<T, Border, kNormalize>()(
        in.data, out.data, width, height, in.stride, out.stride, reserved);
  }
  return detail20201023::boxFilter_u8_u8_impl<T, Border, kNormalize>()(
      in.data, out.data, width, height, in.stride, out.stride, radius, reserved);
}

}  // namespace qel_extension::neon
