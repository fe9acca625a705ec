// The flexible-ratio two-tap resize engine: the class template shared by the
// bilinear engine (four and one channels) and the three-channel
// area-coefficient engine, and the window-size rule of their dispatchers.
//
// Each engine is a full specialisation of ResizeBilinearFlex for its pixel
// type and channel count, holding static member templates only:
//   resizeInternal<Coeff>                                      entry: axis directions
//   resizeDispatch<Coeff, upscaleX, upscaleY>                  generic or windowed body
//   resizeInternalMeta<Coeff, upscaleX, upscaleY, windowGather, windowBlocks>   bodies
// All take (src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride) and return
// nothing; strides are positive and the buffers separate.
#pragma once

#include <cmath>
#include <cstdint>

namespace qel::neon::imgproc::internal_resize_v01 {

template <typename T, int Channels, int A, int B, bool C>
struct ResizeBilinearFlex;

// Coefficient policies that belong to one engine instance (the area engine
// keeps its AreaCoefficients here).
template <typename Flex>
struct ResizeBilinearMantle;

// Largest window, in blocks of 16 source pixels, that a windowed body handles.
constexpr int kMaxWindowBlocks = 16;

// Whether an axis is enlarged: the single-precision ratio is not at least 1.
inline bool axisEnlarged(int srcLength, int dstLength) {
  const float ratio = static_cast<float>(srcLength) / static_cast<float>(dstLength);
  return !(ratio >= 1.0f);
}

// The window size N = max(ceil(srcW / dstW), 2), in single precision, that a
// windowed body needs for these widths; 0 when no windowed body serves them
// (N above 16, or a source row shorter than 16 * N pixels).
inline int flexWindowBlocks(int srcW, int dstW) {
  const float quotient = static_cast<float>(srcW) / static_cast<float>(dstW);
  const float blocks = std::fmax(std::ceil(quotient), 2.0f);  // fmax turns NaN into 2
  if (!(blocks <= static_cast<float>(kMaxWindowBlocks))) return 0;
  const int n = static_cast<int>(blocks);
  return srcW >= 16 * n ? n : 0;
}

}  // namespace qel::neon::imgproc::internal_resize_v01
