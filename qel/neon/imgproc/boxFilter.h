// Normalised 9 x 9 box filter for three-channel 8-bit images with the
// reflect-101 border:
//
//   boxFilter_v01<unsigned char, unsigned char, 3, 1, 9, qel::BorderType::REFLECT_101, true>(
//       src, dst, width, height, srcStride, dstStride, mask)
//
// Returns 769 with nothing written for a null pointer, a width or height
// below 9, a stride of INT_MIN or a packed row longer than INT_MAX bytes,
// else 0. A stride of 0 means a packed row; a negative stride s with
// pointer p means a bottom-up image starting at p + (height - 1) * s. The
// mask is not read (callers pass null). The 3 x 3 and 5 x 5 filters are
// called through internal_boxFilter_v01::BoxFilter directly.
#pragma once

#include "SdkStatus.h"
#include "qel/core/image_front.h"
#include "qel/neon/imgproc/internal/boxfilter/boxFilter_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc {

template <typename SrcT, typename DstT, int kChannels, int kVersion, int K, qel::BorderType Border,
          bool kNormalize>
int boxFilter_v01(const SrcT* src, DstT* dst, int width, int height, int srcStride, int dstStride,
                  const SrcT* mask) {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1, "8-bit data only");
  static_assert(K == 9, "the front serves the 9 x 9 filter");
  if (src == nullptr || dst == nullptr || width < K || height < K) return SDK_INVALID_ARGUMENT_ERR;
  core::Plane<const SrcT> in{};
  core::Plane<DstT> out{};
  if (!core::normalizePlane(src, width, height, kChannels, srcStride, in) ||
      !core::normalizePlane(dst, width, height, kChannels, dstStride, out)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const internal_boxFilter_v01::BoxFilter<unsigned char, kChannels, kVersion, K, Border, kNormalize>
      filter;
  filter(reinterpret_cast<const unsigned char*>(in.data), reinterpret_cast<unsigned char*>(out.data),
         width, height, in.stride, out.stride, reinterpret_cast<const unsigned char*>(mask));
  return SDK_SUCCESS;
}

}  // namespace qel::neon::imgproc
