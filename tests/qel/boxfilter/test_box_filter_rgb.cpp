// Three-channel box filters (3 x 3, 5 x 5, 9 x 9): the mean rule with the
// reflect-101 border over widths around the 16-pixel steps, in-place use row
// by row, strides and the 9 x 9 front's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel/neon/imgproc/boxFilter.h"
#include "reflect_index.h"
#include "support/test_bytes.h"

namespace {

using qel::BorderType;
namespace impl = qel::neon::imgproc::internal_boxFilter_v01;

using vrel_test::kGuard;
using vrel_test::noise;
using box_test::reflect;

// One output row of the K x K mean, rounded to nearest, read from `img`.
std::vector<uint8_t> referenceRow(const uint8_t* img, int w, int h, int stride, int k, int y) {
  const int r = k / 2;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    for (int c = 0; c < 3; ++c) {
      int s = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          s += img[static_cast<size_t>(reflect(y + dy, h)) * stride + reflect(x + dx, w) * 3 + c];
        }
      }
      row[x * 3 + c] = static_cast<uint8_t>((2 * s + k * k) / (2 * k * k));
    }
  }
  return row;
}

void runFilter(int k, const uint8_t* src, uint8_t* dst, int w, int h, int srcStride,
               int dstStride) {
  constexpr auto B = BorderType::REFLECT_101;
  switch (k) {
    case 3: impl::BoxFilter<unsigned char, 3, 1, 3, B, true>()(src, dst, w, h, srcStride, dstStride, nullptr); break;
    case 5: impl::BoxFilter<unsigned char, 3, 1, 5, B, true>()(src, dst, w, h, srcStride, dstStride, nullptr); break;
    default: impl::BoxFilter<unsigned char, 3, 1, 9, B, true>()(src, dst, w, h, srcStride, dstStride, nullptr); break;
  }
}

int front(const uint8_t* src, uint8_t* dst, int w, int h, int srcStride, int dstStride,
          const uint8_t* mask = nullptr) {
  return qel::neon::imgproc::boxFilter_v01<unsigned char, unsigned char, 3, 1, 9,
                                           BorderType::REFLECT_101, true>(src, dst, w, h, srcStride,
                                                                          dstStride, mask);
}

class BoxFilterRgbSweep : public ::testing::TestWithParam<int> {};

// Vector steps of 16 pixels and the per-pixel rest give the rule's bytes at
// every width; the padding after each destination row is not written. Sizes
// below r + 1 reflect repeatedly.
TEST_P(BoxFilterRgbSweep, MatchesMeanRuleOutOfPlace) {
  const int k = GetParam();
  for (int w : {1, 2, 3, 4, 5, 9, 15, 16, 17, 21, 31, 32, 33, 35, 48, 50}) {
    for (int h : {1, 2, 3, 5, 9, 12}) {
      const int srcStride = 3 * w + 5, dstStride = 3 * w + 2;
      const std::vector<uint8_t> src = noise(static_cast<size_t>(srcStride) * h, w * 31 + h);
      std::vector<uint8_t> dst(static_cast<size_t>(dstStride) * h + 32, kGuard);
      std::vector<uint8_t> want = dst;
      for (int y = 0; y < h; ++y) {
        const std::vector<uint8_t> row = referenceRow(src.data(), w, h, srcStride, k, y);
        std::copy(row.begin(), row.end(), want.begin() + static_cast<ptrdiff_t>(y) * dstStride);
      }
      runFilter(k, src.data(), dst.data(), w, h, srcStride, dstStride);
      ASSERT_EQ(dst, want) << "K " << k << " " << w << "x" << h;
    }
  }
}

TEST_P(BoxFilterRgbSweep, ConstantAndSaturatedImagesStay) {
  const int k = GetParam();
  for (uint8_t v : {uint8_t{0}, uint8_t{77}, uint8_t{255}}) {
    const int w = 37, h = 11;
    const std::vector<uint8_t> src(w * h * 3, v);
    std::vector<uint8_t> dst(w * h * 3, 1);
    runFilter(k, src.data(), dst.data(), w, h, w * 3, w * 3);
    EXPECT_EQ(dst, src) << "K " << k << " value " << int(v);
  }
}

// In place the window rows above the current row are already output rows:
// the result equals making the rows one after another in the same buffer.
TEST_P(BoxFilterRgbSweep, InPlaceMatchesRowByRowReference) {
  const int k = GetParam();
  for (int w : {5, 16, 17, 35}) {
    for (int h : {5, 6, 13}) {
      const int stride = 3 * w + 4;
      std::vector<uint8_t> image = noise(static_cast<size_t>(stride) * h, w + 7 * h);
      std::vector<uint8_t> want = image;
      for (int y = 0; y < h; ++y) {
        const std::vector<uint8_t> row = referenceRow(want.data(), w, h, stride, k, y);
        std::copy(row.begin(), row.end(), want.begin() + static_cast<ptrdiff_t>(y) * stride);
      }
      runFilter(k, image.data(), image.data(), w, h, stride, stride);
      ASSERT_EQ(image, want) << "K " << k << " " << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, BoxFilterRgbSweep, ::testing::Values(3, 5, 9));

template <int K>
void expectRoundedMeans() {
  using ColSum = impl::FilterColSumProcessor<unsigned char, 3, 1, K, true>;
  for (int s = 0; s <= K * K * 255; ++s) {
    ASSERT_EQ(ColSum::normalize(s), (2 * s + K * K) / (2 * K * K)) << "K " << K << " sum " << s;
  }
}

TEST(BoxFilterRgb, NormalizationRoundsEverySumToNearest) {
  expectRoundedMeans<3>();
  expectRoundedMeans<5>();
  expectRoundedMeans<9>();
}

TEST(BoxFilterRgbFront, RefusesSidesBelowNineAndNullPointers) {
  const std::vector<uint8_t> src = noise(9 * 9 * 3, 1);
  std::vector<uint8_t> dst(9 * 9 * 3, kGuard);
  const std::vector<uint8_t> before = dst;
  EXPECT_EQ(front(src.data(), dst.data(), 8, 9, 0, 0), 769);
  EXPECT_EQ(front(src.data(), dst.data(), 9, 8, 0, 0), 769);
  EXPECT_EQ(front(nullptr, dst.data(), 9, 9, 0, 0), 769);
  EXPECT_EQ(front(src.data(), nullptr, 9, 9, 0, 0), 769);
  EXPECT_EQ(dst, before);
  ASSERT_EQ(front(src.data(), dst.data(), 9, 9, 0, 0), 0);
  for (int y = 0; y < 9; ++y) {
    const std::vector<uint8_t> row = referenceRow(src.data(), 9, 9, 27, 9, y);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), dst.begin() + y * 27)) << "row " << y;
  }
}

TEST(BoxFilterRgbFront, StridesAndMask) {
  const int w = 19, h = 12, stride = 3 * w;
  const std::vector<uint8_t> src = noise(stride * h, 2);
  std::vector<uint8_t> packed(stride * h), bottomUp(stride * h), masked(stride * h);
  ASSERT_EQ(front(src.data(), packed.data(), w, h, 0, 0), 0);
  ASSERT_EQ(front(src.data() + (h - 1) * stride, bottomUp.data() + (h - 1) * stride, w, h, -stride,
                  -stride),
            0);
  EXPECT_EQ(bottomUp, packed);
  ASSERT_EQ(front(src.data(), masked.data(), w, h, stride, stride, src.data()), 0);
  EXPECT_EQ(masked, packed);
}

}  // namespace
