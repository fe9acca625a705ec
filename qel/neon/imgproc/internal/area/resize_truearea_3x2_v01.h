// Exact two-thirds true-area reduction of interleaved three-channel 8-bit
// images (3 * dstW = 2 * srcW and 3 * dstH = 2 * srcH) with fixed weights:
// every 3 x 3 source block gives 2 x 2 output pixels, each the weighted sum of
// the block's pixels with weights 4, 2, 2, 1 (adding up to 9), divided by 9 as
// min(255, (S * 116508 + 2^19) >> 20), which is (S + 4) / 9 for every such S.
#pragma once

namespace qel::neon::imgproc::internal_resize_v01 {

template <typename T, int Channels, int Planes, int Zero, bool Flag, int Out, int In>
struct TrueResizeAreaSpecialisation;

template <>
struct TrueResizeAreaSpecialisation<unsigned char, 3, 1, 0, false, 2, 3> {
  // There is no source height: it is 3 * dstH / 2.
  static void resizeInternal(const unsigned char* src, unsigned char* dst, int srcW, int dstW,
                             int dstH, int srcStride, int dstStride);
};

}  // namespace qel::neon::imgproc::internal_resize_v01
