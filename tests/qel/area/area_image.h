// Test images for the three-channel resize kernels: strided buffers whose row
// padding and surrounding guard bytes hold a sentinel, so that a kernel that
// writes outside its pixels is caught; sources are allocated tight (no bytes
// after the last pixel) so that the sanitizer build catches over-reads.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace area_test {

constexpr uint8_t kSentinel = 0xA5;
constexpr int kChannels = 3;

// Source and destination sizes of one table case, printed "WxH->WxH".
struct SizePair {
  int srcW, srcH, dstW, dstH;
};

inline std::ostream& operator<<(std::ostream& os, const SizePair& c) {
  return os << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH;
}

class Image {
 public:
  // stride 0 means packed rows. `guardBytes` sentinel bytes surround the rows.
  Image(int width, int height, int stride = 0, size_t guardBytes = 64)
      : width_(width),
        height_(height),
        stride_(stride == 0 ? width * kChannels : stride),
        guard_(guardBytes),
        storage_(guard_ + span() + guard_, kSentinel) {}

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  uint8_t* data() { return storage_.data() + guard_; }
  const uint8_t* data() const { return storage_.data() + guard_; }

  uint8_t* row(int y) { return data() + static_cast<ptrdiff_t>(y) * stride_; }
  const uint8_t* row(int y) const { return data() + static_cast<ptrdiff_t>(y) * stride_; }
  uint8_t* pixel(int x, int y) { return row(y) + kChannels * x; }
  const uint8_t* pixel(int x, int y) const { return row(y) + kChannels * x; }

  void fillRandom(uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < height_; ++y) {
      for (int i = 0; i < width_ * kChannels; ++i) row(y)[i] = static_cast<uint8_t>(rng());
    }
  }

  void fill(uint8_t value) {
    for (int y = 0; y < height_; ++y) std::memset(row(y), value, width_ * kChannels);
  }

  // Pixel (x, y) holds (x mod 256, y mod 256, (x / 256) * 16 + y / 256): the
  // bytes tell which source pixel a nearest kernel copied.
  void fillCoordinates() {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        uint8_t* p = pixel(x, y);
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>((x / 256) * 16 + y / 256);
      }
    }
  }

  // The pixels as packed rows.
  std::vector<uint8_t> pixels() const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width_) * height_ * kChannels);
    for (int y = 0; y < height_; ++y) out.insert(out.end(), row(y), row(y) + width_ * kChannels);
    return out;
  }

  // Whether every byte outside the pixels (guards and row padding) still holds
  // the sentinel.
  bool outsideUntouched() const {
    const size_t rowBytes = static_cast<size_t>(width_) * kChannels;
    for (size_t i = 0; i < storage_.size(); ++i) {
      if (isPixelByte(i, rowBytes)) continue;
      if (storage_[i] != kSentinel) return false;
    }
    return true;
  }

 private:
  size_t span() const {
    return static_cast<size_t>(height_ - 1) * stride_ + static_cast<size_t>(width_) * kChannels;
  }

  bool isPixelByte(size_t i, size_t rowBytes) const {
    if (i < guard_ || i >= guard_ + span()) return false;
    return (i - guard_) % static_cast<size_t>(stride_) < rowBytes;
  }

  int width_;
  int height_;
  int stride_;
  size_t guard_;
  std::vector<uint8_t> storage_;
};

// A source image with no byte after its last pixel.
inline Image tightSource(int width, int height, int stride, uint32_t seed) {
  Image image(width, height, stride, 0);
  image.fillRandom(seed);
  return image;
}

// A kernel body without a result, in the argument order of the resize kernels.
using Body = void (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

// Runs `body` from `src` into a fresh destination image and checks that it
// wrote nothing outside the destination pixels.
inline Image run(Body body, const Image& src, int dstW, int dstH, int dstStride = 0) {
  Image dst(dstW, dstH, dstStride);
  body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(), dst.stride());
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

}  // namespace area_test
