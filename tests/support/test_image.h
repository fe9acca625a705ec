// The strided test image of the kernel and pipeline tests: rows of `channels`
// interleaved bytes at a stride that may leave padding, surrounded by guard
// bytes. Padding and guards hold kGuard, so a kernel writing outside its pixels
// is caught by outsideUntouched(). A tight image has no byte after its last
// pixel, so the sanitizer build catches a source over-read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/test_bytes.h"

namespace vrel_test {

constexpr size_t kGuardBytes = 64;

class TestImage {
 public:
  // stride 0 means packed rows; `guardBytes` guard bytes before the first and
  // after the last row.
  TestImage(int width, int height, int channels, int stride = 0, size_t guardBytes = kGuardBytes)
      : width_(width),
        height_(height),
        channels_(channels),
        stride_(stride == 0 ? width * channels : stride),
        guard_(guardBytes),
        storage_(guard_ + span() + guard_, kGuard) {}

  // A source filled from `seed` with no byte after its last pixel.
  static TestImage tight(int width, int height, int channels, uint32_t seed, int stride = 0) {
    TestImage image(width, height, channels, stride, 0);
    image.fillRandom(seed);
    return image;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  int stride() const { return stride_; }
  size_t rowBytes() const { return static_cast<size_t>(width_) * channels_; }
  uint8_t* data() { return storage_.data() + guard_; }
  const uint8_t* data() const { return storage_.data() + guard_; }
  uint8_t* row(int y) { return data() + static_cast<ptrdiff_t>(y) * stride_; }
  const uint8_t* row(int y) const { return data() + static_cast<ptrdiff_t>(y) * stride_; }
  uint8_t* pixel(int x, int y) { return row(y) + static_cast<ptrdiff_t>(x) * channels_; }
  const uint8_t* pixel(int x, int y) const {
    return row(y) + static_cast<ptrdiff_t>(x) * channels_;
  }
  // Bytes from the first pixel to the last one.
  size_t span() const {
    if (height_ <= 0) return 0;
    return static_cast<size_t>(height_ - 1) * static_cast<size_t>(stride_) + rowBytes();
  }

  void fillRandom(uint32_t seed) {
    Xorshift rng(seed);
    for (int y = 0; y < height_; ++y) {
      for (size_t i = 0; i < rowBytes(); ++i) row(y)[i] = rng.nextByte();
    }
  }

  void fill(uint8_t value) {
    for (int y = 0; y < height_; ++y) std::memset(row(y), value, rowBytes());
  }

  // Sets the pixels from packed rows.
  void setRows(const std::vector<uint8_t>& packed) {
    for (int y = 0; y < height_; ++y) std::memcpy(row(y), &packed[y * rowBytes()], rowBytes());
  }

  // The pixels as packed rows.
  std::vector<uint8_t> pixels() const {
    std::vector<uint8_t> out;
    out.reserve(rowBytes() * height_);
    for (int y = 0; y < height_; ++y) out.insert(out.end(), row(y), row(y) + rowBytes());
    return out;
  }

  // Whether every byte outside the pixels (guards and row padding) still holds
  // kGuard.
  bool outsideUntouched() const {
    for (size_t i = 0; i < storage_.size(); ++i) {
      if (!isPixelByte(i) && storage_[i] != kGuard) return false;
    }
    return true;
  }

 private:
  bool isPixelByte(size_t i) const {
    if (i < guard_ || i >= guard_ + span()) return false;
    return (i - guard_) % static_cast<size_t>(stride_) < rowBytes();
  }

  int width_;
  int height_;
  int channels_;
  int stride_;
  size_t guard_;
  std::vector<uint8_t> storage_;
};

}  // namespace vrel_test
