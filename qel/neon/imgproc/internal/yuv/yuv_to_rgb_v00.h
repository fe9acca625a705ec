// NV21 to three-byte RGB conversion (full-range BT.601, single precision).
//
// With u = U - 128, v = V - 128 and y = Y as floats: the red term v * 1.402,
// the blue term u * 1.772 and a green term from -0.344 u and -0.714 v. The
// 16-pixel steps form green as fma(u, -0.344, v * -0.714) and truncate the
// clamped term + (y + 0.5); the 2-pixel steps form it as
// fma(v, -0.714, u * -0.344) and round term + y with halves away from zero.
// Red and blue agree between the two; green may differ by one for a few
// chroma pairs, so a pixel's bytes depend on which step converted it.
//
// Nothing is checked: the front guarantees buffers, even positive sizes and
// sufficient strides.
#pragma once

#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_yuv_to_rgb_v00 {

// The conversion behind every supported instance of yuv420_to_rgb_v00_impl.
void convertNv21ToRgb(const unsigned char* ySrc, const unsigned char* uvSrc, unsigned char* dst,
                      int w, int h, int yStride, int uvStride, int dstStride);

// `coeffs` is ignored by this instance (callers pass null). The options
// exist only with the values (true, 3, true, 8, 0, true, true).
template <typename SrcT, typename DstT, qel::YUVEncodeStandard Standard, bool kOptionA,
          int DstChannels, bool kOptionB, int kBitDepth, int kOffset, bool kOptionC,
          bool kOptionD>
void yuv420_to_rgb_v00_impl(const SrcT* ySrc, const SrcT* uvSrc, DstT* dst, int w, int h,
                            int yStride, int uvStride, int dstStride, const float* coeffs) {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1, "8-bit samples only");
  static_assert(Standard == qel::YUVEncodeStandard::BT601_FULL_RANGE, "full-range BT.601 only");
  static_assert(DstChannels == 3, "three-byte destination pixels only");
  static_assert(kOptionA && kOptionB && kBitDepth == 8 && kOffset == 0 && kOptionC && kOptionD,
                "unsupported conversion options");
  (void)coeffs;
  convertNv21ToRgb(reinterpret_cast<const unsigned char*>(ySrc),
                   reinterpret_cast<const unsigned char*>(uvSrc),
                   reinterpret_cast<unsigned char*>(dst), w, h, yStride, uvStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_yuv_to_rgb_v00
