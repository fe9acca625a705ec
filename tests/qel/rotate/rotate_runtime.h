// Run-time selection of the rotation instances, and a pixel-by-pixel
// reference of the four mappings, for the rotation tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/rotate.h"

namespace rotate_test {

template <qel::RotateMode M>
int rotateWithChannels(int channels, const uint8_t* src, uint8_t* dst, int w, int h,
                       int srcStride, int dstStride) {
  using qel::neon::imgproc::rotate_v00;
  switch (channels) {
    case 1: return rotate_v00<unsigned char, M, 1, 1>(src, dst, w, h, srcStride, dstStride);
    case 3: return rotate_v00<unsigned char, M, 3, 1>(src, dst, w, h, srcStride, dstStride);
    case 4: return rotate_v00<unsigned char, M, 4, 1>(src, dst, w, h, srcStride, dstStride);
    default: return -1;
  }
}

inline int rotate(int mode, int channels, const uint8_t* src, uint8_t* dst, int w, int h,
                  int srcStride, int dstStride) {
  using qel::RotateMode;
  switch (mode) {
    case 0: return rotateWithChannels<RotateMode::NONE>(channels, src, dst, w, h, srcStride, dstStride);
    case 1: return rotateWithChannels<RotateMode::ROTATE_180>(channels, src, dst, w, h, srcStride, dstStride);
    case 2: return rotateWithChannels<RotateMode::ROTATE_90_CW>(channels, src, dst, w, h, srcStride, dstStride);
    case 3: return rotateWithChannels<RotateMode::ROTATE_90_CCW>(channels, src, dst, w, h, srcStride, dstStride);
    default: return -1;
  }
}

inline bool isQuarterTurn(int mode) { return mode == 2 || mode == 3; }

// Destination position of source pixel (x, y) of a w x h image.
inline void mapPixel(int mode, int x, int y, int w, int h, int& dx, int& dy) {
  switch (mode) {
    case 1: dx = w - 1 - x; dy = h - 1 - y; break;
    case 2: dx = h - 1 - y; dy = x; break;
    case 3: dx = y; dy = w - 1 - x; break;
    default: dx = x; dy = y; break;
  }
}

// Writes the rotation of `src` into `dst` (both strided), pixel by pixel.
inline void referenceRotate(int mode, int channels, const uint8_t* src, uint8_t* dst, int w, int h,
                            int srcStride, int dstStride) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int dx = 0;
      int dy = 0;
      mapPixel(mode, x, y, w, h, dx, dy);
      for (int c = 0; c < channels; ++c) {
        dst[static_cast<size_t>(dy) * dstStride + static_cast<size_t>(dx) * channels + c] =
            src[static_cast<size_t>(y) * srcStride + static_cast<size_t>(x) * channels + c];
      }
    }
  }
}

}  // namespace rotate_test
