// RGBA to NV21 conversion (full-range BT.601, 15-bit fixed point).
//
// Luma per pixel: (9797 R + 19234 G + 3735 B + 16384) >> 15. Per 2x2 block one
// chroma pair (V at the even byte, U at the odd byte) from the block sums,
// divided by 4 with truncation toward zero, rounded with halves away from zero
// and offset by 128, at most 255. The fourth source byte is not read.
//
// Rows are walked two at a time; within a row pair 16 pixels per step while 16
// remain, then 2 at a time; both steps give the same bytes. Nothing is checked:
// the front guarantees buffers, even positive sizes and sufficient strides.
#pragma once

#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_rgb_to_yuv_v01 {

// The conversion behind every supported instance of rgb_to_yuv420_v01_impl.
void convertRgbaToNv21(const unsigned char* src, unsigned char* yDst, unsigned char* uvDst, int w,
                       int h, int srcStride, int yStride, int uvStride);

// `coeffs` selects another coefficient set in other instances; the full-range
// BT.601 instance ignores it (callers pass null). The option parameters after
// the channel count exist only with the values (true, true, 8, 0, true, true).
template <typename SrcT, typename DstT, qel::YUVEncodeStandard Standard, int SrcChannels,
          bool kOptionA, bool kOptionB, int kBitDepth, int kOffset, bool kOptionC, bool kOptionD>
void rgb_to_yuv420_v01_impl(const SrcT* src, DstT* yDst, DstT* uvDst, int w, int h, int srcStride,
                            int yStride, int uvStride, const float* coeffs) {
  static_assert(sizeof(SrcT) == 1 && sizeof(DstT) == 1, "8-bit samples only");
  static_assert(Standard == qel::YUVEncodeStandard::BT601_FULL_RANGE, "full-range BT.601 only");
  static_assert(SrcChannels == 4, "four-byte source pixels only");
  static_assert(kOptionA && kOptionB && kBitDepth == 8 && kOffset == 0 && kOptionC && kOptionD,
                "unsupported conversion options");
  (void)coeffs;
  convertRgbaToNv21(reinterpret_cast<const unsigned char*>(src),
                    reinterpret_cast<unsigned char*>(yDst), reinterpret_cast<unsigned char*>(uvDst),
                    w, h, srcStride, yStride, uvStride);
}

}  // namespace qel::neon::imgproc::internal_rgb_to_yuv_v01
