// The images of the kernel fuzzers. Each owns exactly the bytes its
// geometry covers, (height - 1) * |stride| + width * channels, in an array
// of that size, so the sanitizer reports any access past either end. The
// pointer handed to a front follows the caller's convention: the first byte
// of the image for a stride of 0 or above, the first byte of the lowest row in
// memory plus (height - 1) rows for a negative stride.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/FuzzInput.h"
#include "support/test_bytes.h"

namespace vrel_fuzz {

// The generator of image contents: the tests' seeded xorshift32.
using Noise = vrel_test::Xorshift;

// A stride as a caller may pass it, and whether it describes rows that hold
// a whole row each (the strides every front accepts).
struct Stride {
  int value;
  bool holdsRow;
};

enum StrideKinds : unsigned {
  kPacked = 1,     // 0
  kPadded = 2,     // a row plus a few bytes
  kBottomUp = 4,   // the negative of a packed or padded row
  kShort = 8,      // one to three bytes short of the row, either sign
  kIntMin = 16,    // INT_MIN
  kEveryStride = 31,
};

inline Stride pickStride(FuzzInput& in, int rowBytes, unsigned kinds) {
  const int kind = in.range(0, 4);
  const unsigned wanted = 1u << kind;
  if ((kinds & wanted) == 0 || (wanted == kShort && rowBytes < 2)) return {0, true};
  const int pad = in.range(0, 5);
  switch (wanted) {
    case kPadded:
      return {rowBytes + pad, true};
    case kBottomUp:
      return {-(rowBytes + pad), true};
    case kShort: {
      const int shortBy = 1 + pad % 3 < rowBytes ? 1 + pad % 3 : 1;
      const int value = rowBytes - shortBy;
      return {in.flag() ? -value : value, false};
    }
    case kIntMin:
      return {INT_MIN, false};
    default:
      return {0, true};
  }
}

class FuzzImage {
 public:
  // `stride` as passed to the front; an INT_MIN image is laid out packed.
  FuzzImage(int width, int height, int channels, int stride)
      : width_(width), height_(height), channels_(channels), stride_(stride) {
    const size_t row = rowBytes();
    step_ = stride == 0 || stride == INT_MIN ? row : static_cast<size_t>(std::abs(stride));
    bytes_.assign(height <= 0 ? 0 : static_cast<size_t>(height - 1) * step_ + row, 0);
  }

  void fill(uint32_t seed) {
    Noise noise(seed);
    for (uint8_t& b : bytes_) b = noise.nextByte();
  }

  size_t rowBytes() const { return static_cast<size_t>(width_) * channels_; }
  size_t size() const { return bytes_.size(); }
  uint8_t* base() { return bytes_.data(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // The pointer the caller passes.
  uint8_t* arg() {
    if (stride_ >= 0 || stride_ == INT_MIN) return bytes_.data();
    return bytes_.data() + (height_ - 1) * step_;
  }

  // Row r in memory order, as the kernels see the rows once the front has
  // turned a negative stride into a positive one.
  const uint8_t* row(int r) const { return bytes_.data() + static_cast<size_t>(r) * step_; }

  // The pixels as packed rows in memory order.
  std::vector<uint8_t> pixels() const {
    std::vector<uint8_t> out;
    out.reserve(rowBytes() * height_);
    for (int r = 0; r < height_; ++r) out.insert(out.end(), row(r), row(r) + rowBytes());
    return out;
  }

  // Whether every byte outside the rows' pixels is as in `before`.
  bool paddingAsIn(const std::vector<uint8_t>& before) const {
    std::vector<bool> inRow(bytes_.size(), false);
    for (int r = 0; r < height_; ++r) {
      const size_t start = static_cast<size_t>(row(r) - bytes_.data());
      for (size_t i = 0; i < rowBytes(); ++i) inRow[start + i] = true;
    }
    for (size_t i = 0; i < bytes_.size(); ++i) {
      if (!inRow[i] && bytes_[i] != before[i]) return false;
    }
    return true;
  }

 private:
  int width_, height_, channels_, stride_;
  size_t step_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace vrel_fuzz
