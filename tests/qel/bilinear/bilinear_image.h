// Test images for the bilinear kernels: strided buffers of one or four
// channels whose row padding and surrounding guard bytes hold a sentinel, so
// that a kernel writing outside its pixels is caught. Sources can be made
// tight (no byte after the last pixel) so that the sanitizer build catches
// over-reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qel/neon/imgproc/resize.h"

namespace bilinear_test {

constexpr uint8_t kSentinel = 0xA5;

// Deterministic on every architecture (no library distribution involved).
class Xorshift {
 public:
  explicit Xorshift(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

class Image {
 public:
  // stride 0 means packed rows; `guardBytes` sentinel bytes surround the rows.
  Image(int width, int height, int channels, int stride = 0, size_t guardBytes = 64)
      : width_(width),
        height_(height),
        channels_(channels),
        stride_(stride == 0 ? width * channels : stride),
        guard_(guardBytes),
        storage_(guard_ + span() + guard_, kSentinel) {}

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  int stride() const { return stride_; }
  size_t rowBytes() const { return static_cast<size_t>(width_) * channels_; }
  uint8_t* data() { return storage_.data() + guard_; }
  const uint8_t* data() const { return storage_.data() + guard_; }
  uint8_t* row(int y) { return data() + static_cast<ptrdiff_t>(y) * stride_; }
  const uint8_t* row(int y) const { return data() + static_cast<ptrdiff_t>(y) * stride_; }

  // Bytes from the first pixel to the last one.
  size_t span() const {
    return static_cast<size_t>(height_ - 1) * static_cast<size_t>(stride_) + rowBytes();
  }

  void fillRandom(uint32_t seed) {
    Xorshift rng(seed);
    for (int y = 0; y < height_; ++y) {
      for (size_t i = 0; i < rowBytes(); ++i) row(y)[i] = static_cast<uint8_t>(rng.next() >> 24);
    }
  }

  void setRows(const std::vector<uint8_t>& packed) {
    for (int y = 0; y < height_; ++y) std::memcpy(row(y), &packed[y * rowBytes()], rowBytes());
  }

  std::vector<uint8_t> pixels() const {
    std::vector<uint8_t> out;
    out.reserve(rowBytes() * height_);
    for (int y = 0; y < height_; ++y) out.insert(out.end(), row(y), row(y) + rowBytes());
    return out;
  }

  // Whether every byte outside the pixels (guards and row padding) still holds
  // the sentinel.
  bool outsideUntouched() const {
    for (size_t i = 0; i < storage_.size(); ++i) {
      if (isPixelByte(i)) continue;
      if (storage_[i] != kSentinel) return false;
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

// A source with no byte after its last pixel.
inline Image tightSource(int width, int height, int channels, uint32_t seed, int stride = 0) {
  Image image(width, height, channels, stride, 0);
  image.fillRandom(seed);
  return image;
}

using Normalization = qel::NormalizationType;

inline int resizeRgba(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                      int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBAFormat::RGBA,
                                        qel::InterpMode::BILINEAR, float, 0, Normalization::NONE,
                                        Normalization::NONE>(src, dst, srcW, srcH, dstW, dstH,
                                                             srcStride, dstStride);
}

inline int resizeGray(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                      int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::InterpMode::BILINEAR,
                                        float, 0, Normalization::NONE, Normalization::NONE>(
      src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

inline int resizeFront(int channels, const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                       int dstW, int dstH, int srcStride, int dstStride) {
  return channels == 4 ? resizeRgba(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride)
                       : resizeGray(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// Resizes `src` into a fresh destination image (padded rows with guards).
inline Image resized(const Image& src, int dstW, int dstH, int dstPadding = 3) {
  Image dst(dstW, dstH, src.channels(), dstW * src.channels() + dstPadding);
  resizeFront(src.channels(), src.data(), dst.data(), src.width(), src.height(), dstW, dstH,
              src.stride(), dst.stride());
  return dst;
}

}  // namespace bilinear_test
