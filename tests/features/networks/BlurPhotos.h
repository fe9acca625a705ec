// Photographs, patches and face entries of the blur grading tests: an RGBA
// photograph record over a test image's pixels, the luma the patch is made
// of, where a patch pixel stands once the patch is turned upright, and a face
// entry not graded yet.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ImageDefine.h"
#include "ImageOperation.h"
#include "common/utils/FaceList.h"
#include "support/test_image.h"

namespace blur_test {

constexpr ImageFormatType kRgbaFormat = 8;
constexpr int kPatchSide = 512;
constexpr size_t kPatchBytes = static_cast<size_t>(kPatchSide) * kPatchSide;

// The host's one-plane RGBA record over the pixels (rows at their stride).
inline Image photographOf(vrel_test::TestImage& pixels) {
  Image image{};
  EXPECT_EQ(tesk::setImage(&image, pixels.data(), pixels.width(), pixels.height(), pixels.stride(),
                           pixels.height(), kRgbaFormat),
            0);
  return image;
}

// Every pixel (r, g, b, 255).
inline void fillColour(vrel_test::TestImage& pixels, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      uint8_t* p = pixels.pixel(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = 255;
    }
  }
}

// A photograph of pseudo-random pixels whose rows are padded.
struct PatternedPhoto {
  explicit PatternedPhoto(int w, int h, uint32_t seed = 5) : pixels(w, h, 4, w * 4 + 12) {
    pixels.fillRandom(seed);
    image = photographOf(pixels);
  }
  vrel_test::TestImage pixels;
  Image image;
};

// Full-range BT.601 luma of an RGBA pixel in 15-bit fixed point.
inline uint8_t lumaOf(const uint8_t* rgba) {
  return static_cast<uint8_t>((9797 * rgba[0] + 19234 * rgba[1] + 3735 * rgba[2] + 16384) >> 15);
}

// The luma of the w x h pixels at (x, y), packed.
inline std::vector<uint8_t> lumaOfRegion(const vrel_test::TestImage& pixels, int x, int y, int w,
                                         int h) {
  std::vector<uint8_t> luma;
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) luma.push_back(lumaOf(pixels.pixel(col, row)));
  }
  return luma;
}

// A w x h plane (packed) turned the way the orientation brings a stored
// photograph upright: stored (x, y) goes to (h - 1 - y, x) for 90,
// (w - 1 - x, h - 1 - y) for 180 and (y, w - 1 - x) for 270; a quarter turn
// gives an h x w plane.
inline std::vector<uint8_t> turnedUpright(const std::vector<uint8_t>& plane, int w, int h,
                                          int orientation) {
  const bool quarter = orientation == 90 || orientation == 270;
  const int outW = quarter ? h : w;
  std::vector<uint8_t> out(plane.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int ux = x, uy = y;
      if (orientation == 90) ux = h - 1 - y, uy = x;
      if (orientation == 180) ux = w - 1 - x, uy = h - 1 - y;
      if (orientation == 270) ux = y, uy = w - 1 - x;
      out[static_cast<size_t>(uy) * outW + ux] = plane[static_cast<size_t>(y) * w + x];
    }
  }
  return out;
}

// A face entry of that width and paste box whose grades hold values no
// grading gives.
inline sSingleFaceInfo ungradedFace(int width = 0, sFaceVRELFaceRect pasteBox = {}) {
  sSingleFaceInfo face{};
  face.rect = {pasteBox.x, pasteBox.y, width, pasteBox.h};
  face.pasteBox = pasteBox;
  face.isMotionBlur = 7;
  face.blurLevel = -1;
  face.noiseLevel = -1;
  face.lossyLevel = -1;
  face.alpha = -1.0f;
  return face;
}

}  // namespace blur_test
