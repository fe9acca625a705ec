// Smooth patching front:
//
//   smoothPatching_v01<unsigned char, unsigned char, ch, 1, false,
//                      qel::SmoothPatchingMode::FEATHER, 8, 8>(
//       patch, dst, W, H, DW, DH, patchStride, dstStride, x, y, n)
//
// pastes the W x H patch (ch = 3 or 4 channels) into the DW x DH destination
// with its top-left pixel on (x, y) and a feathered border of n pixels.
// Returns 0, or 769 with nothing written for: a null pointer; a size below 1;
// the patch and the destination being the same pointer; x or y outside
// [0, DW) and [0, DH); n negative or above W / 2 or H / 2; a stride (after
// normalisation: 0 means a packed row, a negative stride a bottom-up image)
// shorter than a row; a stride of INT_MIN; a row longer than INT_MAX bytes.
#pragma once

#include <cstdint>

#include "SdkStatus.h"
#include "qel/core/image_front.h"
#include "qel/cpp/imgproc/internal/smoothPatching_v01.h"
#include "qel/qel_types.h"

namespace qel::cpp::imgproc {

template <typename SrcT, typename DstT, int kChannels, int kVersion, bool kOption,
          qel::SmoothPatchingMode Mode, int kWeightBits, int kTableBits>
int smoothPatching_v01(const SrcT* patch, DstT* dst, int W, int H, int DW, int DH, int patchStride,
                       int dstStride, int x, int y, int n) {
  if (patch == nullptr || dst == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (W < 1 || H < 1 || DW < 1 || DH < 1) return SDK_INVALID_ARGUMENT_ERR;
  if (static_cast<const void*>(patch) == static_cast<const void*>(dst)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  // A position left of or above the destination would place rows and
  // columns before its first byte.
  if (x < 0 || y < 0 || x >= DW || y >= DH) return SDK_INVALID_ARGUMENT_ERR;
  if (n < 0 || n > W / 2 || n > H / 2) return SDK_INVALID_ARGUMENT_ERR;
  core::Plane<const SrcT> in{};
  core::Plane<DstT> out{};
  if (!core::normalizeRowPlane(patch, W, H, kChannels, patchStride, in) ||
      !core::normalizeRowPlane(dst, DW, DH, kChannels, dstStride, out)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  internal_smoothPatching_v01::SmoothPatching_v01<SrcT, DstT, kChannels, kVersion, kOption, Mode,
                                                  kWeightBits, kTableBits>
      patcher{};
  patcher(in.data, out.data, W, H, DW, DH, in.stride, out.stride, x, y, n);
  return SDK_SUCCESS;
}

}  // namespace qel::cpp::imgproc
