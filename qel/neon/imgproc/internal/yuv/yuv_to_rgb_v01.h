// NV21 to RGBA conversion (full-range BT.601, 10-bit fixed point, alpha 255).
//
// With U' = U - 128, V' = V - 128 and Y' = 1024 Y:
//   R = (Y' + 1435 V' + 512) >> 10
//   G = (Y' - 352 U' - 731 V' + 512) >> 10
//   B = (Y' + 1814 U' + 512) >> 10
// each limited to 0..255 after the arithmetic shift. The 16-pixel steps and
// the 2-pixel steps give the same bytes. Nothing is checked: the front
// guarantees buffers, even positive sizes and sufficient strides.
#pragma once

#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_yuv_to_rgb_v01 {

// The conversion behind every supported instance of yuv420_to_rgb_v01_impl.
void convertNv21ToRgba(const unsigned char* ySrc, const unsigned char* uvSrc, unsigned char* dst,
                       int w, int h, int yStride, int uvStride, int dstStride);

// `coeffs` is ignored by this instance (callers pass null). The options
// exist only with the values (true, 4, true, 8, 0, true, true).
template <typename SrcT, typename DstT, qel::YUVEncodeStandard Standard, bool kOptionA,
          int DstChannels, bool kOptionB, int kBitDepth, int kOffset, bool kOptionC,
          bool kOptionD>
void yuv420_to_rgb_v01_impl(const SrcT* ySrc, const SrcT* uvSrc, DstT* dst, int w, int h,
                            int yStride, int uvStride, int dstStride, const float* coeffs) {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1, "8-bit samples only");
  static_assert(Standard == qel::YUVEncodeStandard::BT601_FULL_RANGE, "full-range BT.601 only");
  static_assert(DstChannels == 4, "four-byte destination pixels only");
  static_assert(kOptionA && kOptionB && kBitDepth == 8 && kOffset == 0 && kOptionC && kOptionD,
                "unsupported conversion options");
  (void)coeffs;
  convertNv21ToRgba(reinterpret_cast<const unsigned char*>(ySrc),
                    reinterpret_cast<const unsigned char*>(uvSrc),
                    reinterpret_cast<unsigned char*>(dst), w, h, yStride, uvStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_yuv_to_rgb_v01
