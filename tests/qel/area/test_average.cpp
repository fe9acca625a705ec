// Integer-factor averaging: the vector bodies against the rounding general
// body, the 3x3 division over every possible block sum, and the edge blocks
// of the portable bodies.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "qel/neon/imgproc/internal/area/resize_average_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;
namespace avg = qel::neon::imgproc::internal_averageUxV_v01;
namespace portable = qel::cpp::imgproc::internal_averageUxV_v00;
using Chooser = avg::averageUxV_v01<unsigned char, 3, 1, 0, false>::Dispatch;
using Rounded = portable::SaturateAverage<unsigned char, 0, true>;
using Truncated = portable::SaturateAverage<unsigned char, 0, false>;

// Rounds up, so a partial block at the right or bottom edge still gets an output pixel: 7 columns
// halved give (7 + 1) / 2 = 4.
int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// Lets the chooser pick a body from the factors and the source size. The output image is sized for
// short edge blocks too, and a write outside its pixels fails the calling test.
TestImage chooserOutput(const TestImage& src, int U, int V, bool rounding) {
  TestImage dst(ceilDiv(src.width(), U), ceilDiv(src.height(), V), 3);
  Chooser::averageUxV(src.data(), dst.data(), src.width(), src.height(), U, V, src.stride(),
                      dst.stride(), rounding);
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

// The reference output. Its averaging policy is fixed to Rounded, so it can only be compared with
// chooserOutput when that is called with rounding set to true.
TestImage commonOutput(const TestImage& src, int U, int V) {
  TestImage dst(ceilDiv(src.width(), U), ceilDiv(src.height(), V), 3);
  portable::averageUxVCommon<unsigned char, 3, 1, 0, Rounded>(
      src.data(), dst.data(), src.width(), src.height(), U, V, src.stride(), dst.stride());
  return dst;
}

// One square reduction, given by its output size; vectorSource derives the source size from it.
struct VectorCase {
  int factor;
  int dstW, dstH;
};

std::ostream& operator<<(std::ostream& os, const VectorCase& c) {
  return os << c.factor << "x" << c.factor << " to " << c.dstW << "x" << c.dstH;
}

// The source is an exact multiple of the factor on both axes, so no block is short. Four spare
// bytes per row keep the stride apart from the row length. The seed depends only on the case, so
// the two bodies under comparison get equal images.
TestImage vectorSource(const VectorCase& c) {
  const int srcW = c.dstW * c.factor;
  return TestImage::tight(srcW, c.dstH * c.factor, 3, static_cast<uint32_t>(c.dstW * 7 + c.factor),
                          srcW * 3 + 4);
}

// The output widths lie on and beside multiples of 16, so rows with and without a remainder after
// 16-pixel steps both occur, as does a row shorter than one step. The extra case has a single
// output row.
std::vector<VectorCase> vectorCases() {
  std::vector<VectorCase> cases;
  for (int factor : {2, 3, 4}) {
    for (int w : {1, 15, 16, 17, 31, 32, 33, 48, 65}) cases.push_back({factor, w, 3});
    cases.push_back({factor, 20, 1});
  }
  return cases;
}

TEST(AverageVectorBody, WritesTheRoundingGeneralBytes) {
  EXPECT_TRUE(vrel_test::sameOutputs(
      vectorCases(),
      [](const VectorCase& c) { return chooserOutput(vectorSource(c), c.factor, c.factor, true); },
      [](const VectorCase& c) { return commonOutput(vectorSource(c), c.factor, c.factor); }));
}

TEST(AverageVectorBody, NineValueMeanIsRoundedForEverySum) {
  // Output pixel k of a 3x3 reduction sums to k, for every k from 0 to 2295.
  const int sums = 9 * 255 + 1;
  TestImage src(3 * sums, 3, 3, 0, 0);
  for (int k = 0; k < sums; ++k) {
    // Hands out k greedily over the nine pixels: 600 becomes 255, 255, 90 and six zeros. The
    // largest k, 2295, is exactly nine times 255, so nothing is left over.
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
  const TestImage dst = chooserOutput(src, 3, 3, true);
  for (int k = 0; k < sums; ++k) {
    // Adding 4 before dividing by 9 rounds to nearest; ninths have no ties.
    ASSERT_EQ((k + 4) / 9, dst.pixel(k, 0)[0]) << "sum " << k;
    ASSERT_EQ(255, dst.pixel(k, 0)[2]);
  }
  // The two sums around a rounding step: 40 / 9 is 4.44 and gives 4, 41 / 9 is 4.56 and gives 5.
  EXPECT_EQ(4, dst.pixel(40, 0)[0]);
  EXPECT_EQ(5, dst.pixel(41, 0)[0]);
}

// The source is 148 x 20. Factors 2 and 4 divide it exactly, while factor 3 leaves a last column
// one pixel wide and a last row two pixels high.
TEST(AverageChooser, ForcedGenericBodiesGiveTheSameBytes) {
  const TestImage src = TestImage::tight(4 * 37, 4 * 5, 3, 9);
  const int factors[] = {2, 3, 4};
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(
      factors, [&src](int f) { return chooserOutput(src, f, f, true); }));
}

TEST(AverageChooser, OddWidthHalvingGoesToTheGeneralBody) {
  // 2x2 requested on 7 x 4: the last column averages two pixels per block.
  TestImage src(7, 4, 3, 0, 0);
  src.fillRandom(21);
  const TestImage dst = chooserOutput(src, 2, 2, true);
  EXPECT_TRUE(vrel_test::samePixels(dst, commonOutput(src, 2, 2)));
  for (int y = 0; y < 2; ++y) {
    for (int c = 0; c < 3; ++c) {
      // Output column 3 covers source column 6 alone, so the divisor is 2 and not 4: values 10 and
      // 13 give (10 + 13 + 1) / 2 = 12.
      const int a = src.pixel(6, 2 * y)[c];
      const int b = src.pixel(6, 2 * y + 1)[c];
      EXPECT_EQ((a + b + 1) / 2, dst.pixel(3, y)[c]);
    }
  }
}

TEST(AverageChooser, PairAverageRoundsOrTruncatesAndCopiesTheOddPixel) {
  TestImage src(7, 2, 3, 0, 0);
  src.fillRandom(4);
  // An odd sum is where the two modes part: 1 + 2 = 3 gives 2 when rounded and 1 when truncated.
  src.pixel(0, 0)[0] = 1;
  src.pixel(1, 0)[0] = 2;
  const TestImage rounded = chooserOutput(src, 2, 1, true);
  const TestImage truncated = chooserOutput(src, 2, 1, false);
  EXPECT_EQ(2, rounded.pixel(0, 0)[0]);
  EXPECT_EQ(1, truncated.pixel(0, 0)[0]);
  for (int y = 0; y < 2; ++y) {
    for (int c = 0; c < 3; ++c) {
      // Source column 6 has no partner, so its block is one pixel and both modes must return it
      // unchanged.
      EXPECT_EQ(src.pixel(6, y)[c], rounded.pixel(3, y)[c]);
      EXPECT_EQ(src.pixel(6, y)[c], truncated.pixel(3, y)[c]);
      const int a = src.pixel(4, y)[c];
      const int b = src.pixel(5, y)[c];
      EXPECT_EQ((a + b + 1) >> 1, rounded.pixel(2, y)[c]);
      EXPECT_EQ((a + b) >> 1, truncated.pixel(2, y)[c]);
    }
  }
}

// The requested block is 2 x 3, but with one source column each block holds 3, 3 and 1 pixels. The
// divisor must be that count: the first sum, 10 + 20 + 31 = 61, gives 20, where dividing by 6
// would give 10.
TEST(AverageChooser, OnePixelWideColumnHasAShortLastBlock) {
  TestImage src(1, 7, 3, 0, 0);
  const int values[7] = {10, 20, 31, 40, 50, 61, 200};
  src.fill(0);
  for (int y = 0; y < 7; ++y) src.pixel(0, y)[0] = static_cast<uint8_t>(values[y]);
  const TestImage rounded = chooserOutput(src, 2, 3, true);
  const TestImage truncated = chooserOutput(src, 2, 3, false);
  ASSERT_EQ(3, rounded.height());
  EXPECT_EQ((61 + 1) / 3, rounded.pixel(0, 0)[0]);   // n = 3
  EXPECT_EQ((151 + 1) / 3, rounded.pixel(0, 1)[0]);  // n = 3
  EXPECT_EQ(200, rounded.pixel(0, 2)[0]);            // n = 1
  EXPECT_EQ(61 / 3, truncated.pixel(0, 0)[0]);
  EXPECT_EQ(151 / 3, truncated.pixel(0, 1)[0]);
}

TEST(AverageChooser, RoundingOfAFourPixelBlock) {
  TestImage src(2, 2, 3, 0, 0);
  src.fill(1);
  src.pixel(1, 1)[0] = 2;
  EXPECT_EQ(1, chooserOutput(src, 2, 2, true).pixel(0, 0)[0]);  // (5 + 2) / 4
}

TEST(AverageChooser, SixteenFoldBlocksOfTwoHundredFiftySixPixels) {
  TestImage src(1024, 1024, 3, 0, 0);
  src.fill(77);
  const TestImage uniform = chooserOutput(src, 16, 16, true);
  for (uint8_t v : uniform.pixels()) ASSERT_EQ(77, v);

  // Block (0, 0) half black, half white.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) src.pixel(x, y)[1] = x < 8 ? 0 : 255;
  }
  // The sum is 128 * 255 = 32640, a mean of exactly 127.5. With the rounding term 128 it becomes
  // 32768, which divided by 256 is 128; that value is already one above the signed 16-bit maximum.
  EXPECT_EQ(128, chooserOutput(src, 16, 16, true).pixel(0, 0)[1]);
}

}  // namespace
