// Three-channel box filters (3 x 3, 5 x 5, 9 x 9): the mean rule with the
// reflect-101 border over widths around the 16-pixel steps, in-place use row
// by row, the normalisation of every sum (scalar and vector), strides and the
// 9 x 9 front's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "qel/neon/imgproc/boxFilter.h"
#include "reflect_index.h"
#include "qel_neon.h"
#include "support/body_parity.h"

namespace {

using qel::BorderType;
namespace impl = qel::neon::imgproc::internal_boxFilter_v01;

using box_test::reflect;
using vrel_test::samePixels;
using vrel_test::TestImage;

// One output row of the K x K mean, rounded to nearest, read from `img`.
std::vector<uint8_t> referenceRow(const TestImage& img, int k, int y) {
  const int w = img.width(), h = img.height(), r = k / 2;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    for (int c = 0; c < 3; ++c) {
      int s = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) s += img.pixel(reflect(x + dx, w), reflect(y + dy, h))[c];
      }
      row[x * 3 + c] = static_cast<uint8_t>((2 * s + k * k) / (2 * k * k));
    }
  }
  return row;
}

// Replaces the rows of `dst` one after another, top down, by the mean rule
// read from `src` (which may be `dst` itself).
void referenceRows(const TestImage& src, int k, TestImage& dst) {
  for (int y = 0; y < dst.height(); ++y) {
    const std::vector<uint8_t> row = referenceRow(src, k, y);
    std::copy(row.begin(), row.end(), dst.row(y));
  }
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

void runFilter(int k, const TestImage& src, TestImage& dst) {
  runFilter(k, src.data(), dst.data(), src.width(), src.height(), src.stride(), dst.stride());
}

// One filter call: window side and image size.
struct RgbCase {
  int k, w, h;
};

std::ostream& operator<<(std::ostream& os, const RgbCase& c) {
  return os << "K " << c.k << " " << c.w << "x" << c.h;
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
  std::vector<RgbCase> cases;
  for (int w : {1, 2, 3, 4, 5, 9, 15, 16, 17, 21, 31, 32, 33, 35, 48, 50}) {
    for (int h : {1, 2, 3, 5, 9, 12, 20, 31}) cases.push_back({k, w, h});
  }
  const auto src = [](const RgbCase& c) {
    return TestImage::tight(c.w, c.h, 3, c.w * 31 + c.h, 3 * c.w + 5);
  };
  const auto dst = [](const RgbCase& c) { return TestImage(c.w, c.h, 3, 3 * c.w + 2); };
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [&](const RgbCase& c) {
        TestImage got = dst(c);
        runFilter(c.k, src(c), got);
        return got;
      },
      [&](const RgbCase& c) {
        TestImage want = dst(c);
        referenceRows(src(c), c.k, want);
        return want;
      }));
}

TEST_P(BoxFilterRgbSweep, ConstantAndSaturatedImagesStay) {
  const int k = GetParam();
  for (uint8_t v : {uint8_t{0}, uint8_t{77}, uint8_t{255}}) {
    const int w = 37, h = 11;
    TestImage src(w, h, 3), dst(w, h, 3);
    src.fill(v);
    dst.fill(1);
    runFilter(k, src, dst);
    EXPECT_TRUE(samePixels(dst, src)) << "K " << k << " value " << int(v);
  }
}

// In place the window rows above the current row are already output rows:
// the result equals making the rows one after another in the same buffer.
TEST_P(BoxFilterRgbSweep, InPlaceMatchesRowByRowReference) {
  const int k = GetParam();
  for (int w : {5, 16, 17, 35}) {
    for (int h : {5, 6, 13}) {
      SCOPED_TRACE(testing::Message() << "K " << k << " " << w << "x" << h);
      TestImage image(w, h, 3, 3 * w + 4);
      image.fillRandom(w + 7 * h);
      TestImage want = image;
      referenceRows(want, k, want);
      runFilter(k, image, image);
      ASSERT_TRUE(samePixels(image, want));
      ASSERT_TRUE(image.outsideUntouched());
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
  // The vector steps' 16-bit normalisation, sixteen consecutive sums a call.
  for (int first = 0; first <= K * K * 255; first += 16) {
    uint16_t sums[16];
    for (int i = 0; i < 16; ++i) sums[i] = static_cast<uint16_t>(std::min(first + i, K * K * 255));
    uint8_t out[16];
    vst1q_u8(out, ColSum::normalizeSixteen(vld1q_u16(sums), vld1q_u16(sums + 8)));
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(out[i], ColSum::normalize(sums[i])) << "K " << K << " sum " << sums[i];
    }
  }
}

TEST(BoxFilterRgb, NormalizationRoundsEverySumToNearest) {
  expectRoundedMeans<3>();
  expectRoundedMeans<5>();
  expectRoundedMeans<9>();
}

TEST(BoxFilterRgbFront, RefusesSidesBelowNineAndNullPointers) {
  const TestImage src = TestImage::tight(9, 9, 3, 1);
  TestImage dst(9, 9, 3);
  const std::vector<uint8_t> before = dst.pixels();
  EXPECT_EQ(front(src.data(), dst.data(), 8, 9, 0, 0), 769);
  EXPECT_EQ(front(src.data(), dst.data(), 9, 8, 0, 0), 769);
  EXPECT_EQ(front(nullptr, dst.data(), 9, 9, 0, 0), 769);
  EXPECT_EQ(front(src.data(), nullptr, 9, 9, 0, 0), 769);
  EXPECT_EQ(dst.pixels(), before);
  EXPECT_TRUE(dst.outsideUntouched());
  ASSERT_EQ(front(src.data(), dst.data(), 9, 9, 0, 0), 0);
  TestImage want(9, 9, 3);
  referenceRows(src, 9, want);
  EXPECT_TRUE(samePixels(dst, want));
}

TEST(BoxFilterRgbFront, StridesAndMask) {
  const int w = 19, h = 12, stride = 3 * w;
  const TestImage src = TestImage::tight(w, h, 3, 2);
  TestImage packed(w, h, 3), bottomUp(w, h, 3), masked(w, h, 3);
  ASSERT_EQ(front(src.data(), packed.data(), w, h, 0, 0), 0);
  ASSERT_EQ(front(src.row(h - 1), bottomUp.row(h - 1), w, h, -stride, -stride), 0);
  EXPECT_TRUE(samePixels(bottomUp, packed));
  EXPECT_TRUE(bottomUp.outsideUntouched());
  ASSERT_EQ(front(src.data(), masked.data(), w, h, stride, stride, src.data()), 0);
  EXPECT_TRUE(samePixels(masked, packed));
}

}  // namespace
