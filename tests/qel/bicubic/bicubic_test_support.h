// Shared helpers of the bicubic tests: source images of three kinds, an
// independent per-pixel evaluation of the integer stage from a coefficient
// table, the two bodies' coefficient tables and calls of both bodies on test
// images.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "qel/cpp/imgproc/internal/resize_bicubic_v01.h"
#include "qel/neon/imgproc/internal/bicubic/resize_bicubic_v01.h"
#include "support/test_image.h"

namespace bicubic_test {

using vrel_test::TestImage;

using VectorBody =
    qel::neon::imgproc::internal_resize_v01::ResizeBicubicUniversal<unsigned char, 1, 1, 0>;
using PortableBody =
    qel::cpp::imgproc::internal_resize_v01::Resize_v01<unsigned char, 1, 1,
                                                       qel::InterpMode::BICUBIC, 0, false>;

enum class Pattern { Random, StepEdges, Constant };

// The value of a StepEdges pixel: 2 x 3 blocks of 0 and 255 in a checkerboard,
// so every tap window of both axes meets an edge.
inline uint8_t stepEdge(int x, int y) { return (((x / 2) + (y / 3)) % 2) ? 255 : 0; }

// The value of every pixel of a Constant image.
constexpr uint8_t kConstant = 173;

// A one-channel w x h source at `stride` (0: packed) holding `p`, with no byte
// after its last pixel (an over-read shows in the sanitizer build); `seed`
// picks the Random bytes.
inline TestImage source(int w, int h, int stride, Pattern p, uint32_t seed) {
  TestImage img(w, h, 1, stride, 0);
  switch (p) {
    case Pattern::Random:
      img.fillRandom(seed);
      break;
    case Pattern::StepEdges:
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) *img.pixel(x, y) = stepEdge(x, y);
      }
      break;
    case Pattern::Constant:
      img.fill(kConstant);
      break;
  }
  return img;
}

inline void runVector(const TestImage& src, TestImage& dst) {
  VectorBody::resizeImplementation(
      src.data(), dst.data(), src.width(), src.height(), src.stride(), dst.width(), dst.height(),
      dst.stride(), static_cast<float>(src.width()) / static_cast<float>(dst.width()),
      static_cast<float>(src.height()) / static_cast<float>(dst.height()));
}

inline void runPortable(const TestImage& src, TestImage& dst) {
  PortableBody::resizeBicubic(src.data(), src.width(), src.height(), src.stride(), dst.data(),
                              dst.width(), dst.height(), dst.stride());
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
inline void referenceResize(const TestImage& src, TestImage& dst, const AxisTable& cols,
                            const AxisTable& rows) {
  const auto narrow = [](int64_t s) {
    return static_cast<int>(std::min<int64_t>(255, (std::max<int64_t>(0, s) + 1024) / 2048));
  };
  const auto clampTo = [](int i, int n) { return std::min(std::max(i, 0), n - 1); };
  for (int y = 0; y < dst.height(); ++y) {
    for (int x = 0; x < dst.width(); ++x) {
      int64_t sum = 0;
      for (int j = 0; j < 4; ++j) {
        const int sx = clampTo(cols.index[x] - 1 + j, src.width());
        int64_t v = 0;
        for (int k = 0; k < 4; ++k) {
          const int sy = clampTo(rows.index[y] - 1 + k, src.height());
          v += int64_t{rows.weights[y][k]} * *src.pixel(sx, sy);
        }
        sum += int64_t{cols.weights[x][j]} * narrow(v);
      }
      *dst.pixel(x, y) = static_cast<uint8_t>(narrow(sum));
    }
  }
}

}  // namespace bicubic_test
