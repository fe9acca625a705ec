// Integer-factor averaging: the vector bodies against the rounding general
// body, the 3x3 division over every possible block sum, and the edge blocks
// of the portable bodies.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "area_image.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/area/resize_average_v01.h"

namespace {

using area_test::Image;
namespace avg = qel::neon::imgproc::internal_averageUxV_v01;
namespace portable = qel::cpp::imgproc::internal_averageUxV_v00;
using Chooser = avg::averageUxV_v01<unsigned char, 3, 1, 0, false>::Dispatch;
using Rounded = portable::SaturateAverage<unsigned char, 0, true>;
using Truncated = portable::SaturateAverage<unsigned char, 0, false>;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

Image chooserOutput(const Image& src, int U, int V, bool rounding) {
  Image dst(ceilDiv(src.width(), U), ceilDiv(src.height(), V), 0);
  Chooser::averageUxV(src.data(), dst.data(), src.width(), src.height(), U, V, src.stride(),
                      dst.stride(), rounding);
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

Image commonOutput(const Image& src, int U, int V) {
  Image dst(ceilDiv(src.width(), U), ceilDiv(src.height(), V), 0);
  portable::averageUxVCommon<unsigned char, 3, 1, 0, Rounded>(
      src.data(), dst.data(), src.width(), src.height(), U, V, src.stride(), dst.stride());
  return dst;
}

struct VectorCase {
  int factor;
  int dstW, dstH;
};

std::ostream& operator<<(std::ostream& os, const VectorCase& c) {
  return os << c.factor << "x" << c.factor << " to " << c.dstW << "x" << c.dstH;
}

class AverageVectorBody : public ::testing::TestWithParam<VectorCase> {};

TEST_P(AverageVectorBody, WritesTheRoundingGeneralBytes) {
  const VectorCase c = GetParam();
  const int srcW = c.dstW * c.factor;
  const Image src = area_test::tightSource(srcW, c.dstH * c.factor, srcW * 3 + 4,
                                           static_cast<uint32_t>(c.dstW * 7 + c.factor));
  EXPECT_EQ(commonOutput(src, c.factor, c.factor).pixels(),
            chooserOutput(src, c.factor, c.factor, true).pixels());
}

std::vector<VectorCase> vectorCases() {
  std::vector<VectorCase> cases;
  for (int factor : {2, 3, 4}) {
    for (int w : {1, 15, 16, 17, 31, 32, 33, 48, 65}) cases.push_back({factor, w, 3});
    cases.push_back({factor, 20, 1});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Widths, AverageVectorBody, ::testing::ValuesIn(vectorCases()));

TEST(AverageVectorBody, NineValueMeanIsRoundedForEverySum) {
  // Output pixel k of a 3x3 reduction sums to k, for every k from 0 to 2295.
  const int sums = 9 * 255 + 1;
  Image src(3 * sums, 3, 0, 0);
  for (int k = 0; k < sums; ++k) {
    int left = k;
    for (int r = 0; r < 3; ++r) {
      for (int u = 0; u < 3; ++u) {
        const int v = left > 255 ? 255 : left;
        left -= v;
        uint8_t* p = src.pixel(3 * k + u, r);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(r == 0 && u == 0 ? v : 0);
        p[2] = 255;
      }
    }
  }
  const Image dst = chooserOutput(src, 3, 3, true);
  for (int k = 0; k < sums; ++k) {
    ASSERT_EQ((k + 4) / 9, dst.pixel(k, 0)[0]) << "sum " << k;
    ASSERT_EQ(255, dst.pixel(k, 0)[2]);
  }
  EXPECT_EQ(4, dst.pixel(40, 0)[0]);
  EXPECT_EQ(5, dst.pixel(41, 0)[0]);
}

TEST(AverageChooser, ForcedGenericBodiesGiveTheSameBytes) {
  const Image src = area_test::tightSource(4 * 37, 4 * 5, 0, 9);
  for (int f : {2, 3, 4}) {
    const Image fast = chooserOutput(src, f, f, true);
    qel::core::ScopedGenericBodies generic;
    EXPECT_EQ(fast.pixels(), chooserOutput(src, f, f, true).pixels()) << f;
  }
}

TEST(AverageChooser, OddWidthHalvingGoesToTheGeneralBody) {
  // 2x2 requested on 7 x 4: the last column averages two pixels per block.
  Image src(7, 4, 0, 0);
  src.fillRandom(21);
  const Image dst = chooserOutput(src, 2, 2, true);
  EXPECT_EQ(commonOutput(src, 2, 2).pixels(), dst.pixels());
  for (int y = 0; y < 2; ++y) {
    for (int c = 0; c < 3; ++c) {
      const int a = src.pixel(6, 2 * y)[c];
      const int b = src.pixel(6, 2 * y + 1)[c];
      EXPECT_EQ((a + b + 1) / 2, dst.pixel(3, y)[c]);
    }
  }
}

TEST(AverageChooser, PairAverageRoundsOrTruncatesAndCopiesTheOddPixel) {
  Image src(7, 2, 0, 0);
  src.fillRandom(4);
  src.pixel(0, 0)[0] = 1;
  src.pixel(1, 0)[0] = 2;
  const Image rounded = chooserOutput(src, 2, 1, true);
  const Image truncated = chooserOutput(src, 2, 1, false);
  EXPECT_EQ(2, rounded.pixel(0, 0)[0]);
  EXPECT_EQ(1, truncated.pixel(0, 0)[0]);
  for (int y = 0; y < 2; ++y) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(src.pixel(6, y)[c], rounded.pixel(3, y)[c]);
      EXPECT_EQ(src.pixel(6, y)[c], truncated.pixel(3, y)[c]);
      const int a = src.pixel(4, y)[c];
      const int b = src.pixel(5, y)[c];
      EXPECT_EQ((a + b + 1) >> 1, rounded.pixel(2, y)[c]);
      EXPECT_EQ((a + b) >> 1, truncated.pixel(2, y)[c]);
    }
  }
}

TEST(AverageChooser, OnePixelWideColumnHasAShortLastBlock) {
  Image src(1, 7, 0, 0);
  const int values[7] = {10, 20, 31, 40, 50, 61, 200};
  src.fill(0);
  for (int y = 0; y < 7; ++y) src.pixel(0, y)[0] = static_cast<uint8_t>(values[y]);
  const Image rounded = chooserOutput(src, 2, 3, true);
  const Image truncated = chooserOutput(src, 2, 3, false);
  ASSERT_EQ(3, rounded.height());
  EXPECT_EQ((61 + 1) / 3, rounded.pixel(0, 0)[0]);   // n = 3
  EXPECT_EQ((151 + 1) / 3, rounded.pixel(0, 1)[0]);  // n = 3
  EXPECT_EQ(200, rounded.pixel(0, 2)[0]);            // n = 1
  EXPECT_EQ(61 / 3, truncated.pixel(0, 0)[0]);
  EXPECT_EQ(151 / 3, truncated.pixel(0, 1)[0]);
}

TEST(AverageChooser, RoundingOfAFourPixelBlock) {
  Image src(2, 2, 0, 0);
  src.fill(1);
  src.pixel(1, 1)[0] = 2;
  EXPECT_EQ(1, chooserOutput(src, 2, 2, true).pixel(0, 0)[0]);  // (5 + 2) / 4
}

TEST(AverageChooser, SixteenFoldBlocksOfTwoHundredFiftySixPixels) {
  Image src(1024, 1024, 0, 0);
  src.fill(77);
  const Image uniform = chooserOutput(src, 16, 16, true);
  for (uint8_t v : uniform.pixels()) ASSERT_EQ(77, v);

  // Block (0, 0) half black, half white.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) src.pixel(x, y)[1] = x < 8 ? 0 : 255;
  }
  EXPECT_EQ(128, chooserOutput(src, 16, 16, true).pixel(0, 0)[1]);
}

}  // namespace
