// Shared helpers of the bicubic tests: strided images with guard bytes, an
// independent per-pixel evaluation of the integer stage from a coefficient
// table, and the two bodies' coefficient tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "qel/cpp/imgproc/internal/resize_bicubic_v01.h"
#include "qel/neon/imgproc/internal/bicubic/resize_bicubic_v01.h"
#include "support/test_bytes.h"

namespace bicubic_test {

using VectorBody =
    qel::neon::imgproc::internal_resize_v01::ResizeBicubicUniversal<unsigned char, 1, 1, 0>;
using PortableBody =
    qel::cpp::imgproc::internal_resize_v01::Resize_v01<unsigned char, 1, 1,
                                                       qel::InterpMode::BICUBIC, 0, false>;

constexpr unsigned char kGuard = 0xE7;
constexpr int kGuardBytes = 64;

// One-channel image of w x h at `stride`, guard bytes after the last row and
// in each row's padding.
struct Image {
  int w = 0, h = 0, stride = 0;
  std::vector<unsigned char> bytes;

  Image(int w_, int h_, int stride_)
      : w(w_),
        h(h_),
        stride(stride_),
        bytes(static_cast<size_t>(h_) * stride_ + kGuardBytes, kGuard) {}

  unsigned char* data() { return bytes.data(); }
  const unsigned char* data() const { return bytes.data(); }
  unsigned char& at(int x, int y) { return bytes[static_cast<size_t>(y) * stride + x]; }
  unsigned char at(int x, int y) const { return bytes[static_cast<size_t>(y) * stride + x]; }

  bool guardsIntact() const { return vrel_test::guardsIntact(bytes, w, h, stride, kGuard); }

  bool samePixels(const Image& o) const {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (at(x, y) != o.at(x, y)) return false;
      }
    }
    return true;
  }
};

enum class Pattern { Random, StepEdges, Constant };

inline void fill(Image& img, Pattern p, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(0, 255);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      int v = 0;
      switch (p) {
        case Pattern::Random:
          v = d(rng);
          break;
        case Pattern::StepEdges:
          v = (((x / 2) + (y / 3)) % 2) ? 255 : 0;
          break;
        case Pattern::Constant:
          v = 173;
          break;
      }
      img.at(x, y) = static_cast<unsigned char>(v);
    }
  }
}

// Per output index: the floor index and four Q11 weights.
struct AxisTable {
  std::vector<int32_t> index;
  std::vector<std::array<int16_t, 4>> weights;
};

inline AxisTable vectorTable(int srcSize, int dstSize) {
  const float scale = static_cast<float>(srcSize) / static_cast<float>(dstSize);
  AxisTable t;
  for (int i = 0; i < dstSize; ++i) {
    const auto p = VectorBody::sourcePosition(i, scale);
    t.index.push_back(p.index);
    t.weights.push_back(VectorBody::calculateInterpolatedCoeffs(p.frac));
  }
  return t;
}

inline AxisTable portableTable(int srcSize, int dstSize) {
  std::vector<int32_t> index(dstSize);
  std::vector<int16_t> w(static_cast<size_t>(dstSize) * 4);
  PortableBody::computeAxisCoefficients(srcSize, dstSize, index.data(), w.data());
  AxisTable t;
  t.index = index;
  for (int i = 0; i < dstSize; ++i)
    t.weights.push_back({w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]});
  return t;
}

// The integer stage written out per pixel: vertical pass on the four tap
// columns, then the horizontal sum, each clamped to 0..255 with rounding.
inline void referenceResize(const Image& src, Image& dst, const AxisTable& cols,
                            const AxisTable& rows) {
  const auto narrow = [](int64_t s) {
    return static_cast<int>(std::min<int64_t>(255, (std::max<int64_t>(0, s) + 1024) / 2048));
  };
  const auto clampTo = [](int i, int n) { return std::min(std::max(i, 0), n - 1); };
  for (int y = 0; y < dst.h; ++y) {
    for (int x = 0; x < dst.w; ++x) {
      int64_t sum = 0;
      for (int j = 0; j < 4; ++j) {
        const int sx = clampTo(cols.index[x] - 1 + j, src.w);
        int64_t v = 0;
        for (int k = 0; k < 4; ++k) {
          v += int64_t{rows.weights[y][k]} * src.at(sx, clampTo(rows.index[y] - 1 + k, src.h));
        }
        sum += int64_t{cols.weights[x][j]} * narrow(v);
      }
      dst.at(x, y) = static_cast<unsigned char>(narrow(sum));
    }
  }
}

}  // namespace bicubic_test
