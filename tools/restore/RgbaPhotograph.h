// A photograph as the restore tool holds it: width x height pixels of four
// bytes (R, G, B, A), rows packed. The library's photograph records are laid
// over these bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrel_restore {

constexpr int kRgbaBytes = 4;

struct RgbaPhotograph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  int stride() const { return kRgbaBytes * width; }
  uint8_t* pixel(int x, int y) {
    return &pixels[static_cast<size_t>(y) * stride() + static_cast<size_t>(kRgbaBytes) * x];
  }
  const uint8_t* pixel(int x, int y) const {
    return &pixels[static_cast<size_t>(y) * stride() + static_cast<size_t>(kRgbaBytes) * x];
  }
};

// A width x height photograph of opaque black pixels.
inline RgbaPhotograph blankPhotograph(int width, int height) {
  RgbaPhotograph photograph;
  photograph.width = width;
  photograph.height = height;
  photograph.pixels.assign(static_cast<size_t>(kRgbaBytes) * width * height, 0);
  for (size_t i = kRgbaBytes - 1; i < photograph.pixels.size(); i += kRgbaBytes) {
    photograph.pixels[i] = 255;
  }
  return photograph;
}

}  // namespace vrel_restore
