// Area-coefficient engine: the area rule's worked tables, both generic bodies
// against the two-pass blend written out per pixel, and the windowed
// instances and dispatcher against the generic bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "area_body.h"
#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"
#include "qel/neon/imgproc/internal/area/resize_area_table_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;
namespace ac = qel::neon::imgproc::internal_resize_v01;
using Flex = ac::ResizeBilinearFlex<unsigned char, 3, 1, 0, false>;
using ac::AreaCoefficients;
using area_test::Body;
using area_test::bodyOn;
using area_test::run;

// Weights are in 128ths and belong to the source pixel at index; the remaining 128 - weight goes
// to the pixel after it.
struct TableCase {
  int srcLen, dstLen;
  std::vector<int> index;
  std::vector<int> weight;
};

std::ostream& operator<<(std::ostream& os, const TableCase& c) {
  return os << c.srcLen << "->" << c.dstLen;
}

class AreaRule : public ::testing::TestWithParam<TableCase> {};

TEST_P(AreaRule, GivesTheWorkedTables) {
  const TableCase c = GetParam();
  const ac::AreaAxisTable table = ac::buildAreaAxisTable(c.srcLen, c.dstLen);
  for (int i = 0; i < c.dstLen; ++i) {
    // An empty index list means that the case states weights alone, as 26->44 does.
    if (!c.index.empty()) {
      EXPECT_EQ(c.index[i], table.index[i]) << "index " << i;
    }
    EXPECT_EQ(c.weight[i], table.weight[i]) << "weight " << i;
  }
}

// For 2->3 each output cell is 2/3 of a source pixel wide. Cell 1 spans 2/3 to 4/3, half of it in
// pixel 0, hence index 0 and weight 64. Fractions are cut off: cell 2 of 7->17 has 3/7 of its
// width in pixel 0, and 128 * 3/7 = 54.86 is stored as 54. The 127 that ends 6->7, where the exact
// share is whole, shows that the tables pin the rounding error too.
INSTANTIATE_TEST_SUITE_P(
    Examples, AreaRule,
    ::testing::Values(
        TableCase{7,
                  17,
                  {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6},
                  {128, 128, 54, 128, 109, 128, 128, 36, 128, 91, 128, 128, 18, 128, 73, 128, 128}},
        TableCase{6, 7, {0, 0, 1, 2, 3, 4, 5}, {128, 21, 42, 63, 85, 106, 127}},
        TableCase{2, 3, {0, 0, 1}, {128, 64, 128}},
        TableCase{5, 5, {0, 1, 2, 3, 4}, {128, 128, 128, 128, 128}},
        TableCase{
            26, 44, {}, {128, 88,  128, 49,  128, 9,  98,  128, 59,  128, 19, 108, 128, 68, 128,
                         29,  118, 128, 78,  128, 39, 128, 0,   88,  128, 49, 128, 9,   98, 128,
                         59,  128, 19,  108, 128, 68, 128, 29,  118, 128, 78, 128, 39,  128}}));

TEST(AreaRule, IndexJustBelowAWholeNumberLeavesWeightZero) {
  // Column 22 starts at 22 * 26 / 44 = 13 exactly. The table holds 12 with weight 0 instead, which
  // passes the full weight on to pixel 13 and so gives the same output.
  const ac::AreaAxisTable table = ac::buildAreaAxisTable(26, 44);
  EXPECT_EQ(12, table.index[22]);
  EXPECT_EQ(0, table.weight[22]);
}

// 1692 -> 976018: rounding gives the cell of column 946599 a share below 0 of
// its first tap; the weight must stay within 0..128 (a wrapped 255 made the
// blend write a byte outside the two taps' range).
TEST(AreaRule, VeryLongAxisKeepsEveryWeightWithinOneTap) {
  const ac::AreaAxisTable table = ac::buildAreaAxisTable(1692, 976018);
  EXPECT_EQ(0, table.weight[946599]);
  // find_if returns the end pointer when no weight exceeds 128. Weights are unsigned bytes, so a
  // share below zero would wrap to a large value and be found as well.
  EXPECT_EQ(table.weight.get() + 976018,
            std::find_if(table.weight.get(), table.weight.get() + 976018,
                         [](uint8_t w) { return w > 128; }));
}

// The two-pass blend written out per pixel from the tables.
TestImage reference(const TestImage& src, int dstW, int dstH) {
  // The tables come from the engine's own builder, so a comparison with this image checks the
  // blending; the AreaRule tests are what pins the tables.
  const ac::AreaAxisTable cols = ac::buildAreaAxisTable(src.width(), dstW);
  const ac::AreaAxisTable rows = ac::buildAreaAxisTable(src.height(), dstH);
  // Adding 64 before the shift rounds to nearest: weight 64 on 10 and 13 gives (640 + 832 + 64) >>
  // 7 = 12.
  const auto blend = [](int w, int a, int b) { return (w * a + (128 - w) * b + 64) >> 7; };
  // Each source row is blended and rounded on its own before the vertical blend. Rounding once at
  // the end, or blending vertically first, could give different bytes.
  const auto horizontal = [&](int r, int x, int c) {
    const int i = cols.index[x];
    // The last column has no right neighbour, so it serves as its own; a source one pixel wide
    // uses column 0 for both taps.
    const int j = std::min(i + 1, src.width() - 1);
    return blend(cols.weight[x], src.pixel(i, r)[c], src.pixel(j, r)[c]);
  };
  TestImage dst(dstW, dstH, 3);
  for (int y = 0; y < dstH; ++y) {
    const int a = rows.index[y];
    const int b = std::min(a + 1, src.height() - 1);
    for (int x = 0; x < dstW; ++x) {
      for (int c = 0; c < 3; ++c) {
        dst.pixel(x, y)[c] =
            static_cast<uint8_t>(blend(rows.weight[y], horizontal(a, x, c), horizontal(b, x, c)));
      }
    }
  }
  return dst;
}

using SizeCase = vrel_test::SizePair;

// Called separately for the tested body and for the expected image, so its result must depend on
// the case alone. The stride is 3 bytes longer than the pixels of a row.
TestImage sizeSource(const SizeCase& c) {
  return TestImage::tight(c.srcW, c.srcH, 3, 13u * c.srcW + c.dstH, c.srcW * 3 + 3);
}

TEST(AreaGenericBody, BlendsHorizontallyThenVertically) {
  // The sizes mix growing, equal and shrinking axes, include sources one pixel wide or high, and
  // reuse the 7->17 and 26->44 tables.
  const SizeCase cases[] = {{7, 5, 17, 5},     {10, 10, 15, 20}, {10, 10, 10, 17},  {1, 3, 5, 7},
                            {3, 1, 7, 9},      {2, 2, 5, 5},     {26, 9, 44, 31},   {33, 7, 65, 16},
                            {64, 20, 100, 20}, {40, 13, 23, 5},  {100, 40, 70, 30}, {9, 30, 9, 64}};
  const auto expected = [](const SizeCase& c) { return reference(sizeSource(c), c.dstW, c.dstH); };
  // Both generic bodies get the whole case list, whichever way the height changes: the vertical
  // flag may alter how a body works but not the bytes it writes.
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      bodyOn(&Flex::resizeInternalMeta<AreaCoefficients, false, false, false, 0>, sizeSource, 6),
      expected));
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      bodyOn(&Flex::resizeInternalMeta<AreaCoefficients, false, true, false, 0>, sizeSource, 6),
      expected));
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases, bodyOn(&Flex::resizeInternal<AreaCoefficients>, sizeSource), expected));
}

TEST(AreaGenericBody, SevenColumnsToSeventeenKeepRowsApart) {
  TestImage src(7, 5, 3, 0, 0);
  src.fillRandom(2);
  // With 5 rows to 5 each output row takes its full weight from the source row of the same number.
  // Output row 3 must therefore equal the result for a one-row image made from source row 3; 51
  // bytes are its 17 pixels.
  const TestImage dst = run(&Flex::resizeInternal<AreaCoefficients>, src, 17, 5);
  const TestImage oneRow = [&] {
    TestImage row(7, 1, 3, 0, 0);
    for (int x = 0; x < 7; ++x) std::copy(src.pixel(x, 3), src.pixel(x, 3) + 3, row.pixel(x, 0));
    return run(&Flex::resizeInternal<AreaCoefficients>, row, 17, 1);
  }();
  EXPECT_TRUE(std::equal(oneRow.row(0), oneRow.row(0) + 51, dst.row(3)));
}

TEST(AreaGenericBody, OnePixelWideSourceRepeatsItsColumn) {
  TestImage src(1, 4, 3, 0, 0);
  src.fillRandom(6);
  // Both horizontal taps are the single source column, so each output row must repeat its first
  // pixel.
  const TestImage dst = run(&Flex::resizeInternal<AreaCoefficients>, src, 9, 11);
  for (int y = 0; y < 11; ++y) {
    for (int x = 1; x < 9; ++x)
      EXPECT_TRUE(std::equal(dst.pixel(0, y), dst.pixel(0, y) + 3, dst.pixel(x, y)));
  }
}

TEST(AreaGenericBody, LeadingRowsRepeatSourceRowZero) {
  TestImage src(5, 2, 3, 0, 0);
  src.fillRandom(12);
  const TestImage dst = run(&Flex::resizeInternal<AreaCoefficients>, src, 11, 9);
  // An output row covers 2/9 of a source row, so rows 0 and 1 lie wholly within source row 0 and
  // must be equal. The assertion on the bound confirms that premise before the 33 bytes of 11
  // pixels are compared.
  const float bound = ac::axisEdgeBound(2, 9);
  ASSERT_GE(bound, 3.0f);
  EXPECT_TRUE(std::equal(dst.row(0), dst.row(0) + 33, dst.row(1)));
}

// Windowed instances and the dispatcher against the generic bodies.
struct WindowCase {
  int n;
  bool upscaleY;
  int srcW, srcH, dstW, dstH;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
  return os << "N" << c.n << (c.upscaleY ? " tall " : " ") << c.srcW << "x" << c.srcH << "->"
            << c.dstW << "x" << c.dstH;
}

template <bool Y, int... N>
Body windowedBody(int n, std::integer_sequence<int, N...>) {
  // The window size is a template argument, so a run-time n needs a table of instances: the
  // sequence 0 to 14 becomes sizes 2 to 16, and size n sits at n - 2. An n outside that range
  // would read past the array.
  const Body bodies[] = {&Flex::resizeInternalMeta<AreaCoefficients, false, Y, true, N + 2>...};
  return bodies[n - 2];
}

Body windowed(int n, bool upscaleY) {
  return upscaleY ? windowedBody<true>(n, std::make_integer_sequence<int, 15>{})
                  : windowedBody<false>(n, std::make_integer_sequence<int, 15>{});
}

std::vector<WindowCase> windowCases() {
  std::vector<WindowCase> cases;
  for (int n = 2; n <= 16; ++n) {
    const int srcW = 16 * n + 3;
    // The first width is srcW / n rounded up, the smallest output that keeps the shrink factor
    // within n: for n = 2, 35 columns go to 18, a factor of 1.94. The second is one column wider.
    for (int dstW : {(srcW + n - 1) / n, (srcW + n - 1) / n + 1}) {
      // Each width pair runs with rows that shrink and with rows that grow, to reach both vertical
      // variants.
      cases.push_back({n, false, srcW, 9, dstW, 4});
      cases.push_back({n, true, srcW, 3, dstW, 8});
    }
  }
  // Source widths at and next to 32 and 48, with the output equal, one wider or more than doubled,
  // put the smallest window through horizontal enlargement.
  for (int srcW : {31, 32, 33, 47, 48, 64}) {
    for (int dstW : {srcW, srcW + 1, 2 * srcW + 5}) {
      cases.push_back({2, false, srcW, 7, dstW, 7});
      cases.push_back({2, true, srcW, 5, dstW, 12});
    }
  }
  return cases;
}

TestImage windowSource(const WindowCase& c) {
  return TestImage::tight(c.srcW, c.srcH, 3, 3u * c.srcW + c.dstW, c.srcW * 3 + 1);
}

// The expected bytes come from the generic body of the same vertical direction as the windowed
// one.
TestImage genericOutput(const WindowCase& c) {
  const Body genericBody =
      c.upscaleY ? &Flex::resizeInternalMeta<AreaCoefficients, false, true, false, 0>
                 : &Flex::resizeInternalMeta<AreaCoefficients, false, false, false, 0>;
  return run(genericBody, windowSource(c), c.dstW, c.dstH);
}

TEST(AreaWindowedBody, WritesTheGenericBytes) {
  const std::vector<WindowCase> cases = windowCases();
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [](const WindowCase& c) {
        return run(windowed(c.n, c.upscaleY), windowSource(c), c.dstW, c.dstH, c.dstW * 3 + 2);
      },
      genericOutput));
  // The engine's own entry point runs the same cases: whichever body it picks, the bytes must be
  // the generic ones.
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases, bodyOn(&Flex::resizeInternal<AreaCoefficients>, windowSource), genericOutput));
}

TEST(AreaDispatch, ForcedGenericBodiesGiveTheSameBytes) {
  const TestImage src = TestImage::tight(40, 12, 3, 19);
  // The source half of each case must stay 40x12, because the lambda uses the shared image and
  // takes just the output size from the case. The three cases enlarge the width, the height, and
  // both.
  const SizeCase cases[] = {{40, 12, 57, 12}, {40, 12, 40, 29}, {40, 12, 61, 30}};
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [&src](const SizeCase& c) {
    return run(&Flex::resizeInternal<AreaCoefficients>, src, c.dstW, c.dstH);
  }));
}

}  // namespace
