// True-area resize: the two-thirds kernel against its weighted sums, the
// general engine's coverage tables and worked results, the extra whole pixel
// that rounding can give a footprint, and the body choice of the dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "area_body.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_v01.h"
#include "support/body_parity.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;
namespace ta = qel::neon::imgproc::internal_resize_v01;
using Engine = ta::TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>;
using TwoThirds = ta::TrueResizeAreaSpecialisation<unsigned char, 3, 1, 0, false, 2, 3>;

using area_test::Body;
using area_test::bodyOn;
using area_test::run;

// The reference for the dispatcher and the windowed instances: the engine's body with windowing
// off.
TestImage generic(const TestImage& src, int dstW, int dstH) {
  return run(&Engine::resizeInternal<false, 0>, src, dstW, dstH);
}

TestImage uniform(int w, int h, uint8_t value) {
  TestImage image(w, h, 3, 0, 0);
  image.fill(value);
  return image;
}

// Both source sides should be multiples of 3, since each 3 x 3 block yields 2 x 2 outputs and the
// output size is found by integer division. Writes outside the output pixels fail the calling
// test.
TestImage twoThirds(const TestImage& src, int dstStride = 0) {
  const int dstW = src.width() * 2 / 3;
  const int dstH = src.height() * 2 / 3;
  TestImage dst(dstW, dstH, 3, dstStride);
  TwoThirds::resizeInternal(src.data(), dst.data(), src.width(), dstW, dstH, src.stride(),
                            dst.stride());
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

// The centre pixel has weight 1 of 9 in all four outputs: (255 + 4) / 9 = 28. The corner has
// weight 2 * 2 = 4 in the nearest output, (1020 + 4) / 9 = 113, and 0 in the other three.
TEST(TrueAreaTwoThirds, SinglePixelExamples) {
  TestImage centre = uniform(3, 3, 0);
  centre.pixel(1, 1)[0] = 255;
  const TestImage fromCentre = twoThirds(centre);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(28, fromCentre.pixel(x, y)[0]);
  }

  TestImage corner = uniform(3, 3, 0);
  corner.pixel(0, 0)[2] = 255;
  const TestImage fromCorner = twoThirds(corner);
  EXPECT_EQ(113, fromCorner.pixel(0, 0)[2]);
  EXPECT_EQ(0, fromCorner.pixel(1, 0)[2]);
  EXPECT_EQ(0, fromCorner.pixel(0, 1)[2]);
  EXPECT_EQ(0, fromCorner.pixel(1, 1)[2]);
}

// The parameter is the output width. It must be even, because a triplet of source columns makes
// two output columns.
class TrueAreaTwoThirdsWidth : public ::testing::TestWithParam<int> {};

TEST_P(TrueAreaTwoThirdsWidth, EveryPixelIsTheRoundedNinthOfItsWeightedBlock) {
  const int dstW = GetParam();
  const TestImage src = TestImage::tight(dstW * 3 / 2, 6, 3, 5u + dstW, dstW * 3 / 2 * 3 + 3);
  const TestImage dst = twoThirds(src, dstW * 3 + 2);
  // An output spans 1.5 source pixels per axis. Counted in half pixels, that is 2 for the whole
  // pixel and 1 for the shared middle one, so each axis sums to 3 and the block to 9.
  const int weights[3][2] = {{2, 0}, {1, 1}, {0, 2}};  // source offset in a triplet -> output
  for (int y = 0; y < dst.height(); ++y) {
    for (int x = 0; x < dstW; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < 3; ++j) {
          for (int i = 0; i < 3; ++i) {
            sum += weights[j][y % 2] * weights[i][x % 2] *
                   src.pixel(3 * (x / 2) + i, 3 * (y / 2) + j)[c];
          }
        }
        ASSERT_EQ((sum + 4) / 9, dst.pixel(x, y)[c]) << x << "," << y << " width " << dstW;
      }
    }
  }
}

// Even widths below, at and above 16 and 32, plus the smallest possible output of one triplet.
INSTANTIATE_TEST_SUITE_P(Widths, TrueAreaTwoThirdsWidth,
                         ::testing::Values(2, 4, 10, 14, 16, 18, 32, 34, 50));

TEST(TrueAreaTwoThirds, WhiteStaysWhite) {
  for (uint8_t v : twoThirds(uniform(48, 6, 255)).pixels()) ASSERT_EQ(255, v);
}

// Weights are in units of 1/32768 pixel and the scale is 1.0005. Columns 0 and 1 end 0.0005 and
// 0.001 into a pixel, and such slivers get weight 0; column 2 ends 0.0015 in, and 0.0015 * 32768
// gives 49. Column 1 starts at 1.0005, so its leading part is 0.9995 * 32768, rounded to 32752.
TEST(TrueAreaTables, TwoThousandAndOneColumnsToTwoThousand) {
  const ta::TrueAreaAxis axis = ta::buildTrueAreaAxis(2001, 2000);
  EXPECT_EQ(2u, axis.planes);
  EXPECT_EQ(0, axis.tailWeight[0]);
  EXPECT_EQ(0, axis.tailWeight[1]);
  EXPECT_EQ(49, axis.tailWeight[2]);
  EXPECT_EQ(32752, axis.leadWeight[1]);
}

// Each column spans 1/16 pixel, a weight of 32768 / 16 = 2048. Columns 0 to 14 end inside source
// pixel 0 and hold it as their tail. Column 15 ends exactly on the pixel's border, so the same
// share is a leading part and the tail is 0. A whole slot of -1 means no pixel.
TEST(TrueAreaTables, TwoColumnsToThirtyTwoHaveNoWholePixels) {
  const ta::TrueAreaAxis axis = ta::buildTrueAreaAxis(2, 32);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(0, axis.tailIndex[i]) << i;
    EXPECT_EQ(2048, axis.tailWeight[i]) << i;
    EXPECT_EQ(-1, axis.wholeSlot(0)[i]) << i;
  }
  EXPECT_EQ(0, axis.leadIndex[15]);
  EXPECT_EQ(2048, axis.leadWeight[15]);
  EXPECT_EQ(0, axis.tailWeight[15]);
}

// The reciprocal is fixed point with 28 fraction bits: 2^28 divided by the footprint area 2.25 *
// 2.25 = 5.0625, rounded to nearest.
TEST(TrueAreaTables, ReciprocalAreaOfNineToFour) {
  EXPECT_EQ(static_cast<uint32_t>(std::lround(268435456.0 / 5.0625)),
            ta::trueAreaReciprocal(2.25f, 2.25f));
}

// Results of the general engine on uniform sources, with the rows that the
// per-term rounding makes differ.
struct UniformCase {
  int srcW, srcH, dstW, dstH;
  uint8_t value;
  uint8_t expected;
  std::vector<int> otherRows;  // rows that hold `otherValue` instead
  // Compared only for the rows listed in otherRows; with an empty list its value has no effect.
  uint8_t otherValue;
};

std::ostream& operator<<(std::ostream& os, const UniformCase& c) {
  return os << int(c.value) << " " << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH;
}

class TrueAreaUniform : public ::testing::TestWithParam<UniformCase> {};

TEST_P(TrueAreaUniform, GivesTheExpectedLevel) {
  const UniformCase c = GetParam();
  const TestImage dst = generic(uniform(c.srcW, c.srcH, c.value), c.dstW, c.dstH);
  for (int y = 0; y < c.dstH; ++y) {
    bool other = false;
    for (int r : c.otherRows) other = other || r == y;
    const uint8_t want = other ? c.otherValue : c.expected;
    for (int i = 0; i < 3 * c.dstW; ++i)
      ASSERT_EQ(want, dst.row(y)[i]) << "row " << y << " byte " << i;
  }
}

// In 2x40->32x5, level 100 has an exact share of 6.25 per source row, which rounds to 6. Eight
// rows give 48, and dividing by the area 8 / 16 = 0.5 gives 96. Level 1 rounds to 0 in each row
// and vanishes, while 255 rounds up to 16 per row, reaches 256 and is clamped to 255.
INSTANTIATE_TEST_SUITE_P(
    Levels, TrueAreaUniform,
    ::testing::Values(
        UniformCase{9, 9, 4, 4, 0, 0, {}, 0}, UniformCase{9, 9, 4, 4, 1, 1, {}, 0},
        UniformCase{9, 9, 4, 4, 137, 137, {}, 0}, UniformCase{9, 9, 4, 4, 255, 255, {}, 0},
        UniformCase{2, 40, 32, 5, 100, 96, {}, 0}, UniformCase{2, 40, 32, 5, 1, 0, {}, 0},
        UniformCase{2, 40, 32, 5, 255, 255, {}, 0}, UniformCase{33, 3, 512, 2, 255, 248, {}, 0},
        UniformCase{33, 20, 33, 13, 77, 77, {}, 0},
        UniformCase{255, 101, 17, 1600, 255, 255, {300, 1299}, 252}));

// Footprints that single-precision rounding gives one whole pixel more than
// floor(scale): every covered pixel still counts, so white stays (nearly) white.
using ExtraPixelCase = vrel_test::SizePair;

class TrueAreaExtraWholePixel : public ::testing::TestWithParam<ExtraPixelCase> {};

TEST_P(TrueAreaExtraWholePixel, NoCoveredPixelIsLost) {
  const ExtraPixelCase c = GetParam();
  const TestImage src = uniform(c.srcW, c.srcH, 255);
  const TestImage dst = generic(src, c.dstW, c.dstH);
  for (int y = 0; y < c.dstH; ++y) {
    for (int i = 0; i < 3 * c.dstW; ++i) {
      // The margin below 255 allows for the rounding of partial terms, yet still catches a lost
      // pixel: dropping one of two covered pixels would leave about 128, and one of three about
      // 170.
      ASSERT_GE(dst.row(y)[i], 240) << "row " << y << " byte " << i;
    }
  }
  EXPECT_TRUE(
      vrel_test::samePixels(run(&Engine::resizeScaleXDispatch<true>, src, c.dstW, c.dstH), dst));
}

// The first three cases have a horizontal scale just below 2, 3 and 1; the last two put the same
// effect on the vertical axis, just below 1 and 2.
INSTANTIATE_TEST_SUITE_P(Rounding, TrueAreaExtraWholePixel,
                         ::testing::Values(ExtraPixelCase{8191, 2, 4096, 1},
                                           ExtraPixelCase{11999, 1, 4000, 1},
                                           ExtraPixelCase{5999, 2, 6000, 1},
                                           ExtraPixelCase{3, 4141, 2, 4142},
                                           ExtraPixelCase{2, 8191, 1, 4096}));

// The last column starts at 4095 * 8191 / 4096 = 8189.00024, which single precision rounds to
// 8189. Pixels 8189 and 8190 are then both whole, although floor(scale) is 1, so the axis needs a
// second slot plane.
TEST(TrueAreaTables, LastColumnOfHalvingEightThousandOneHundredNinetyOneHasTwoWholePixels) {
  const ta::TrueAreaAxis axis = ta::buildTrueAreaAxis(8191, 4096);
  ASSERT_EQ(2u, axis.planes);
  EXPECT_EQ(8189, axis.wholeSlot(0)[4095]);
  EXPECT_EQ(8190, axis.wholeSlot(1)[4095]);
}

// N >= 16 has no windowed instance: a row of at least 16 * N pixels goes to
// the generic body as a narrower row does at any ratio. 256 x 4 -> 16 x 2 of
// a uniform 200 averages 32 whole pixels per output, so stays 200.
TEST(TrueAreaDispatch, NoInstanceForSixteenOrMoreGivesTheGenericBody) {
  const TestImage flat = uniform(256, 4, 200);
  EXPECT_EQ(std::vector<uint8_t>(3 * 16 * 2, 200),
            run(&Engine::resizeScaleXDispatch<true>, flat, 16, 2).pixels());
  // Here N is 4096 / 16 = 256 and the row is exactly 16 * 256 pixels long, so its length alone
  // would not rule out a window.
  const TestImage src = TestImage::tight(4096, 4, 3, 3);
  EXPECT_TRUE(vrel_test::samePixels(run(&Engine::resizeScaleXDispatch<true>, src, 16, 3),
                                    generic(src, 16, 3)));
  // The narrower row: N is 100, and 1000 pixels are fewer than 16 * 100.
  const TestImage narrow = TestImage::tight(1000, 4, 3, 3);
  EXPECT_TRUE(vrel_test::samePixels(run(&Engine::resizeScaleXDispatch<true>, narrow, 10, 3),
                                    generic(narrow, 10, 3)));
}

// Each partial term is rounded by (v + 16384) >> 15: 2.5 source pixels per
// output on both axes give half-covered pixels whose odd values round up.
TEST(TrueAreaGolden, FiveByFiveToTwoByTwo) {
  // For the first output, channel 0, the rows contribute 121 + 242 + 120 = 483, 77 + 32 + 77 = 186
  // and, at half height, 94 + 35 + 33 = 162. In the last row 93.5 and 34.5 were rounded up. The
  // total 831 over the area 6.25 is 132.96, so 133.
  const std::vector<uint8_t> pixels = {
      121, 66,  189, 242, 33,  6,   240, 132, 119, 98,  240, 243, 203, 77,  118,
      77,  199, 7,   32,  81,  21,  154, 15,  137, 242, 198, 218, 202, 227, 68,
      187, 49,  18,  69,  253, 111, 132, 223, 154, 215, 197, 179, 208, 118, 172,
      14,  143, 83,  167, 53,  108, 136, 145, 63,  32,  246, 247, 45,  176, 34,
      210, 77,  10,  150, 218, 212, 60,  22,  23,  193, 169, 142, 120, 18,  158};
  TestImage src(5, 5, 3, 17);
  src.setRows(pixels);
  const std::vector<uint8_t> expected = {133, 106, 73, 190, 165, 158, 128, 125, 90, 117, 145, 134};
  EXPECT_EQ(expected, generic(src, 2, 2).pixels());
  EXPECT_EQ(expected, run(&Engine::resizeScaleXDispatch<true>, src, 2, 2).pixels());
}

TEST(TrueAreaDispatch, NarrowSourcesAndTheOtherDispatcherUseTheGenericBody) {
  // The ratio 31 / 20 rounds up to N = 2, which needs 32 source pixels; this row is one short.
  const TestImage narrow = TestImage::tight(31, 7, 3, 8);
  EXPECT_TRUE(vrel_test::samePixels(run(&Engine::resizeScaleXDispatch<true>, narrow, 20, 5),
                                    generic(narrow, 20, 5)));
  const TestImage wide = TestImage::tight(1024, 9, 3, 9);
  EXPECT_TRUE(vrel_test::samePixels(run(&Engine::resizeScaleXDispatch<false>, wide, 40, 4),
                                    generic(wide, 40, 4)));
}

// Every windowed instance against the generic body on the inputs the
// dispatcher sends it, and instance 1 on inputs valid for instance 2.
struct WindowCase {
  int n;
  int srcW, dstW, srcH, dstH;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
  return os << "N" << c.n << " " << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH;
}

// Needs n from 1 to 15. The table is indexed by n - 1, so its entries must stay in the order of
// their second template argument.
Body windowedInstance(int n) {
  static const Body bodies[] = {
      &Engine::resizeInternal<true, 1>,  &Engine::resizeInternal<true, 2>,
      &Engine::resizeInternal<true, 3>,  &Engine::resizeInternal<true, 4>,
      &Engine::resizeInternal<true, 5>,  &Engine::resizeInternal<true, 6>,
      &Engine::resizeInternal<true, 7>,  &Engine::resizeInternal<true, 8>,
      &Engine::resizeInternal<true, 9>,  &Engine::resizeInternal<true, 10>,
      &Engine::resizeInternal<true, 11>, &Engine::resizeInternal<true, 12>,
      &Engine::resizeInternal<true, 13>, &Engine::resizeInternal<true, 14>,
      &Engine::resizeInternal<true, 15>};
  return bodies[n - 1];
}

std::vector<WindowCase> windowCases() {
  std::vector<WindowCase> cases;
  for (int n = 2; n <= 15; ++n) {
    // The shortest row that holds n blocks of 16 pixels, and two longer ones that are not
    // multiples of 16.
    for (int srcW : {16 * n, 16 * n + 5, 16 * n + 37}) {
      // Widths whose ceiling ratio is exactly n: just above n - 1 up to n.
      const int widest = (srcW + n - 2) / (n - 1) - 1;  // largest dstW with srcW / dstW > n - 1
      const int narrowest = (srcW + n - 1) / n;         // smallest dstW with srcW / dstW <= n
      for (int dstW : {narrowest, narrowest + 1, (narrowest + widest) / 2, widest}) {
        // Drops candidates past the range. For n = 15 and srcW = 245 both ends are 17, so
        // narrowest + 1 = 18 would belong to a smaller n. The remaining repeats of a width only
        // run the same case again.
        if (dstW >= narrowest && dstW <= widest) cases.push_back({n, srcW, dstW, 11, 4});
      }
    }
  }
  cases.push_back({2, 32, 33, 9, 2});  // width kept or enlarged, height shrinks
  cases.push_back({2, 40, 640, 17, 8});
  cases.push_back({1, 40, 23, 9, 5});  // instance 1 called directly
  // Brings the footprint with an extra whole pixel to a windowed instance as well.
  cases.push_back({2, 8191, 4096, 2, 1});
  return cases;
}

// Seeded from the widths alone, so separate calls for one case build the same image; the compared
// bodies rely on that. The stride is one byte longer than a row.
TestImage windowSource(const WindowCase& c) {
  return TestImage::tight(c.srcW, c.srcH, 3, 17u * c.srcW + c.dstW, c.srcW * 3 + 1);
}

TestImage genericOutput(const WindowCase& c) { return generic(windowSource(c), c.dstW, c.dstH); }

TEST(TrueAreaWindowedInstance, WritesTheGenericBytes) {
  const std::vector<WindowCase> cases = windowCases();
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [](const WindowCase& c) {
        // The output stride has five spare bytes, unlike the reference's, so a body that confused
        // stride with row length would differ from it.
        return run(windowedInstance(c.n), windowSource(c), c.dstW, c.dstH, c.dstW * 3 + 5);
      },
      genericOutput));
  // The same cases again through the dispatcher, which receives only the sizes; c.n plays no part
  // here, so the case for instance 1 runs whichever body the dispatcher picks.
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases, bodyOn(&Engine::resizeScaleXDispatch<true>, windowSource), genericOutput));
}

}  // namespace
