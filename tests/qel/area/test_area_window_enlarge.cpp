// The windowed area-coefficient bodies for three channels with the height
// enlarged, against the generic body of the same engine: the row-cache
// sequences, the columns outside the blocks, every instance called directly,
// the dispatcher's and the front's routes, the worked row tables and whole
// rows, a height whose rows step over a source row, blocks whose taps leave
// their window at the end of the row, negative strides, no rows, and
// allocation failures at each scratch array.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <ostream>
#include <vector>

#include "area_body.h"
#include "area_window_support.h"
#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"
#include "qel/neon/imgproc/resize.h"
#include "support/array_probe.h"
#include "support/body_parity.h"
#include "support/page_guard.h"
#include "support/test_image.h"

namespace {

using area_test::areaFront;

namespace rs = qel::neon::imgproc::internal_resize_v01;
using area_window_test::BodyCase;
using area_window_test::bodySource;
using area_window_test::Flex;
using rs::AreaCoefficients;
using vrel_test::SizePair;
using vrel_test::TestImage;
using Body = area_window_test::Body;

constexpr int kChannels = 3;
const Body kGenericBody = area_window_test::kGenericBody<true>;

Body windowedBody(int n, bool upscaleX) {
  return area_window_test::windowedBody<true>(n, upscaleX);
}

::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<BodyCase>& cases) {
  return area_window_test::instancesWriteTheGenericBytes<true>(cases);
}

// ---- direct calls of the instances -------------------------------------------

// The same columns with every kind of height sequence, for the equal widths of
// the front (N = 2), a reduced width (N = 3) and an enlarged one (leading
// columns):
//   1 -> 7: row 0 fills both slots, every later row blends the two;
//   5 -> 12 (one leading row), 4 -> 13 and 2 -> 7 (two): then one-row refills
//   alternating between the slots, and cache-only rows;
//   3 -> 4: a one-row refill on every row after the first, the last source row
//   resampled twice;
//   14 -> 46: a row of weight 0;
//   300 -> 311: mostly one-row refills;
//   12 -> 5 and 17 -> 5: heights not enlarged, every row a two-row refill.
TEST(AreaWindowEnlargeHeight, CacheSequencesWriteTheGenericBytes) {
  const int heights[][2] = {{1, 7},   {5, 12},    {4, 13}, {2, 7}, {3, 4},
                            {14, 46}, {300, 311}, {12, 5}, {17, 5}};
  std::vector<BodyCase> cases;
  for (const auto& h : heights) {
    cases.push_back({2, false, {40, h[0], 40, h[1]}});
    cases.push_back({3, false, {140, h[0], 50, h[1]}});
    cases.push_back({2, true, {40, h[0], 93, h[1]}});
  }
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// The columns outside the blocks. Refills start their blocks after the leading
// columns: 32 -> 33 has one leading column and no tail, 32 -> 48 one leading
// column and 15 tail columns, 32 -> 300 five leading columns, 64 -> 70 (N = 4,
// every window base 0) one. A width of 200 kept or reduced to 161 and 175
// (groups of four blocks, then single blocks) leaves 8, 1 and 15 tail columns; a
// cache-only row walks from column 0 in 64, 16, then fewer (47 and 36 leave 15
// and 4 columns after the last 16). 40 -> 100 pulls the window bases back from
// the third block on.
TEST(AreaWindowEnlargeHeight, ColumnsOutsideTheBlocksWriteTheGenericBytes) {
  const std::vector<BodyCase> cases = {
      {2, true, {32, 5, 33, 11}},   {2, true, {32, 5, 48, 13}},   {2, true, {32, 5, 300, 40}},
      {4, true, {64, 3, 70, 8}},    {2, false, {200, 4, 200, 9}}, {2, false, {200, 4, 161, 9}},
      {2, false, {200, 4, 175, 6}}, {2, false, {47, 3, 47, 8}},   {2, false, {36, 3, 36, 8}},
      {2, true, {40, 10, 100, 25}},
  };
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Every instance, both twins, called directly: the narrowest source for N at
// ratio N (every window base 0), a ratio just below N (the most chunks per
// block, the last blocks pulled back to srcW - 16N), and an enlarged width
// with an N far larger than needed; then the widths whose tables the engine
// works through: 48 -> 16, 128 -> 16, 144 -> 16, 256 -> 16 (the room after a
// base capped at 255), 187 -> 48 (a weight of 0, the last block pulled back)
// and 180 -> 32.
TEST(AreaWindowEnlargeHeight, EveryInstanceWritesTheGenericBytes) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    for (bool upscaleX : {false, true}) {
      cases.push_back({n, upscaleX, {16 * n, 3, 16, 7}});
      cases.push_back({n, upscaleX, {67 * n - 2, 2, 67, 5}});
    }
    cases.push_back({n, true, {16 * n, 3, 16 * n + 21, 8}});
  }
  const BodyCase named[] = {
      {3, false, {48, 4, 16, 9}},   {8, false, {128, 4, 16, 9}},  {9, false, {144, 4, 16, 9}},
      {16, false, {256, 4, 16, 9}}, {4, false, {187, 5, 48, 12}}, {6, false, {180, 3, 32, 5}},
      {16, true, {256, 2, 300, 5}},
  };
  cases.insert(cases.end(), std::begin(named), std::end(named));
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Blocks whose taps leave their window, so that the chunks of the window rule
// would reach past the end of the row: an instance called for a ratio above
// its N (120 -> 48 with N = 2 and 168 -> 48 with N = 3 reach 8 pixels past the
// row in their last block), and the single-precision rounding of a width
// reduced just below 2 (529567 -> 264832: the block at column 262192 reaches
// one pixel past its 32-pixel window). The source ends at an inaccessible page.
TEST(AreaWindowEnlargeHeight, TapsOutsideTheWindowAreReadFromTheRowOnly) {
  const std::vector<BodyCase> cases = {
      {2, false, {120, 2, 48, 5}},
      {3, true, {168, 2, 48, 5}},
      {2, false, {529567, 1, 264832, 2}},
  };
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Bottom-up images (negative strides on both sides, the pointers at the last
// rows) give the generic body's bytes for the same rows.
TEST(AreaWindowEnlargeHeight, NegativeStridesWriteTheGenericBytes) {
  const BodyCase cases[] = {{2, true, {40, 6, 93, 17}}, {3, false, {140, 5, 50, 12}}};
  for (const BodyCase& c : cases) {
    const SizePair& s = c.size;
    const TestImage src = bodySource(c);
    const auto bottomUp = [&](Body body) {
      TestImage dst(s.dstW, s.dstH, kChannels, s.dstW * kChannels + 5);
      body(src.row(s.srcH - 1), dst.row(s.dstH - 1), s.srcW, s.srcH, s.dstW, s.dstH,
           -src.stride(), -dst.stride());
      EXPECT_TRUE(dst.outsideUntouched()) << c;
      return dst;
    };
    EXPECT_TRUE(vrel_test::samePixels(bottomUp(windowedBody(c.n, c.upscaleX)),
                                      bottomUp(kGenericBody)))
        << c;
  }
}

// ---- the worked tables -------------------------------------------------------

// Output rows first .. first + weights.size() - 1 of a height srcH -> dstH: their
// first source rows and weights.
struct RowTableCase {
  int srcH, dstH, first;
  std::vector<int> index;
  std::vector<int> weight;
};

std::ostream& operator<<(std::ostream& os, const RowTableCase& c) {
  return os << c.srcH << "->" << c.dstH << " from row " << c.first;
}

class AreaWindowRowTables : public ::testing::TestWithParam<RowTableCase> {};

// At equal widths a resampled row is its source row, so each output byte is
// (w * first + (128 - w) * second + 64) >> 7 of the bytes of its two source
// rows, the second the next row (clamped to the last one; a leading row's
// first row is row 0 with weight 128).
TEST_P(AreaWindowRowTables, GiveTheWorkedRowsAndWeights) {
  const RowTableCase& c = GetParam();
  constexpr int kWidth = 32;
  const TestImage src = TestImage::tight(kWidth, c.srcH, kChannels, 17u + c.dstH);
  const TestImage dst = vrel_test::runGuarded(windowedBody(2, false), src, kWidth, c.dstH);
  for (size_t k = 0; k < c.weight.size(); ++k) {
    const int y = c.first + static_cast<int>(k);
    const int r0 = c.index[k];
    const int r1 = std::min(r0 + 1, c.srcH - 1);
    const unsigned w = static_cast<unsigned>(c.weight[k]);
    for (size_t i = 0; i < dst.rowBytes(); ++i) {
      const unsigned expected = (w * src.row(r0)[i] + (128 - w) * src.row(r1)[i] + 64) >> 7;
      ASSERT_EQ(expected, dst.row(y)[i]) << c << ", row " << y << ", byte " << i;
    }
  }
}

// 5 -> 12, 4 -> 13, 2 -> 7 (the reciprocal of the rounded scale: 63 and 127,
// not 64 and 128), 3 -> 5 (the fused step: 127 in the last row, not 128),
// 3 -> 4, 2 -> 3, 14 -> 46 (row 23: weight 0), and a height above 16384 whose
// rows step over source row 16384 after a weight of 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, AreaWindowRowTables,
    ::testing::Values(RowTableCase{5,
                                   12,
                                   0,
                                   {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4},
                                   {128, 128, 51, 128, 102, 128, 128, 25, 128, 76, 128, 128}},
                      RowTableCase{4,
                                   13,
                                   0,
                                   {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3},
                                   {128, 128, 128, 31, 128, 128, 63, 128, 128, 95, 128, 128, 127}},
                      RowTableCase{
                          2, 7, 0, {0, 0, 0, 0, 1, 1, 1}, {128, 128, 128, 63, 128, 128, 127}},
                      RowTableCase{3, 5, 0, {0, 0, 1, 1, 2}, {128, 85, 128, 42, 127}},
                      RowTableCase{3, 4, 0, {0, 0, 1, 2}, {128, 42, 85, 128}},
                      RowTableCase{2, 3, 0, {0, 0, 1}, {128, 64, 128}},
                      RowTableCase{14, 46, 23, {6}, {0}},
                      RowTableCase{19657,
                                   19663,
                                   16387,
                                   {16382, 16383, 16383, 16385, 16385, 16386},
                                   {127, 128, 0, 128, 0, 0}}));

// The whole output rows of two worked examples at 32 x 2 -> 32 x 3 and
// 32 x 6 -> 32 x 10 through the public area resize (instance 2): source rows
// all 0 except the bright rows, all 255.
TEST(AreaWindowEnlargeHeight, FrontWritesTheWorkedWholeRows) {
  struct WholeRows {
    int srcH;
    std::vector<int> bright;
    std::vector<int> rows;  // the value of every byte of each output row
  };
  const WholeRows cases[] = {
      {2, {1}, {0, 128, 255}},
      {6, {3}, {0, 0, 0, 0, 2, 255, 169, 0, 0, 0}},
  };
  constexpr int kWidth = 32;
  ASSERT_EQ(rs::flexWindowBlocks(kWidth, kWidth), 2);
  for (const WholeRows& c : cases) {
    TestImage src(kWidth, c.srcH, kChannels);
    src.fill(0);
    for (int r : c.bright) std::memset(src.row(r), 255, src.rowBytes());
    const int dstH = static_cast<int>(c.rows.size());
    TestImage dst(kWidth, dstH, kChannels);
    ASSERT_EQ(0, areaFront(src.data(), dst.data(), kWidth, c.srcH, kWidth, dstH, 0, 0));
    for (int y = 0; y < dstH; ++y) {
      EXPECT_EQ(std::vector<uint8_t>(dst.rowBytes(), static_cast<uint8_t>(c.rows[y])),
                std::vector<uint8_t>(dst.row(y), dst.row(y) + dst.rowBytes()))
          << c.srcH << "->" << dstH << ", row " << y;
    }
  }
}

// The height above 16384 of the row tables, whole: the rows after the step
// over a source row find neither of their rows cached and refill both slots
// in the middle of the image.
TEST(AreaWindowEnlargeHeight, RowsSteppingOverASourceRowWriteTheGenericBytes) {
  EXPECT_TRUE(instancesWriteTheGenericBytes({{2, false, {33, 19657, 33, 19663}}}));
}

// ---- through the dispatcher and the front ------------------------------------

using area_window_test::DispatchCase;

TestImage dispatchSource(const SizePair& s) {
  return TestImage::tight(s.srcW, s.srcH, kChannels, 31u * s.srcW + s.dstH, s.srcW * 3 + 7);
}

// The width rule of the dispatchers of an enlarged height:
// N = max(ceil(srcW / dstW), 2) when srcW >= 16N and N <= 16; for every N
// also exactly 16N at ratio N, one pixel short of it and a ratio just above
// N - 1.
std::vector<DispatchCase> dispatchCases() {
  std::vector<DispatchCase> cases = {
      {{128, 2, 16, 5}, 8}, {{128, 2, 17, 5}, 8}, {{127, 2, 16, 5}, 0}, {{144, 2, 16, 5}, 9},
      {{143, 2, 16, 5}, 0}, {{256, 2, 32, 5}, 8}, {{257, 2, 32, 5}, 9}, {{256, 2, 16, 5}, 16},
      {{257, 2, 16, 5}, 0}, {{40, 2, 20, 5}, 2},  {{47, 2, 16, 5}, 0},  {{32, 2, 64, 5}, 2},
      {{31, 2, 62, 5}, 0},
  };
  vrel_test::appendWindowBoundaries(cases, rs::kMaxWindowBlocks, 3, 8);
  return cases;
}

// Direct calls of the dispatchers of an enlarged height.
TEST(AreaWindowEnlargeHeight, DispatchersChooseByTheWindowRule) {
  const std::vector<DispatchCase> cases = dispatchCases();
  for (const DispatchCase& c : cases) {
    EXPECT_EQ(rs::flexWindowBlocks(c.size.srcW, c.size.dstW), c.n) << c;
  }
  const auto through = [](Body dispatch) {
    return [dispatch](const DispatchCase& c) {
      return vrel_test::runGuarded(dispatch, dispatchSource(c.size), c.size.dstW, c.size.dstH);
    };
  };
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(
      cases, through(&Flex::resizeDispatch<AreaCoefficients, false, true>)));
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(
      cases, through(&Flex::resizeDispatch<AreaCoefficients, true, true>)));
}

// The body that runs is the one for the N of the rule (0: the generic body).
TEST(AreaWindowEnlargeHeight, DispatcherRunsTheBodyOfItsWindowSize) {
  for (const DispatchCase& c : dispatchCases()) {
    EXPECT_TRUE(area_window_test::engineRunsBody(c.size, c.n)) << c;
  }
}

// The public area resize on a page-guarded source with padded rows, once top
// down and once with both images bottom-up (negative strides).
TestImage frontOutput(const SizePair& s, bool bottomUp) {
  const TestImage src = dispatchSource(s);
  TestImage dst(s.dstW, s.dstH, kChannels, s.dstW * kChannels + 5);
  const vrel_test::PageGuardedSource guarded(src);
  const ptrdiff_t lastSrcRow = static_cast<ptrdiff_t>(s.srcH - 1) * src.stride();
  const int sign = bottomUp ? -1 : 1;
  EXPECT_EQ(0, areaFront(bottomUp ? guarded.data() + lastSrcRow : guarded.data(),
                         bottomUp ? dst.row(s.dstH - 1) : dst.data(), s.srcW, s.srcH, s.dstW,
                         s.dstH, sign * src.stride(), sign * dst.stride()));
  return dst;
}

// The front's routes into the engine with an enlarged height: equal widths
// from 32 (instance 2, upscaleX false) and 31 (the generic body), an enlarged
// width from 32 (instance 2, upscaleX true), and whole multiples on both axes
// (the nearest-neighbour kernels); 96 x 13 -> 96 x 31 has groups of four
// blocks.
TEST(AreaWindowEnlargeHeight, FrontRoutesWriteTheGenericBytes) {
  const std::vector<SizePair> cases = {
      {32, 10, 32, 15}, {31, 10, 31, 15}, {32, 10, 33, 15},
      {32, 7, 33, 9},   {32, 10, 64, 20}, {96, 13, 96, 31},
  };
  for (bool bottomUp : {false, true}) {
    EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [bottomUp](const SizePair& s) {
      return frontOutput(s, bottomUp);
    })) << (bottomUp ? "bottom-up" : "top-down");
  }
}

// ---- scratch arrays ----------------------------------------------------------

// The six arrays in their order (column index and weight, row index and
// weight, window offsets, the two-slot row cache), each released again; a
// failure at any of them leaves std::bad_alloc, releases the arrays obtained
// before it and writes nothing.
TEST(AreaWindowEnlargeHeight, AllocationFailureAtEachArrayWritesNothingAndLeaksNothing) {
  constexpr int kDstW = 37, kDstH = 11;
  const TestImage src = TestImage::tight(100, 4, kChannels, 11);
  for (bool upscaleX : {false, true}) {
    vrel_test::expectEachAllocationFailureWritesNothing(
        windowedBody(3, upscaleX), src, kDstW, kDstH,
        {4 * kDstW, kDstW, 4 * kDstH, kDstH, kDstW, 6 * kDstW});
  }
}

// No output rows: the six arrays are still obtained (the row tables empty) and
// released, and nothing is written.
TEST(AreaWindowEnlargeHeight, NoRowsWritesNothing) {
  constexpr int kDstW = 40;
  const TestImage src = TestImage::tight(64, 3, kChannels, 9);
  TestImage dst(kDstW, 1, kChannels);
  vrel_test::gProbe.arm(0);
  windowedBody(2, false)(src.data(), dst.data(), 64, 3, kDstW, 0, src.stride(), dst.stride());
  vrel_test::gProbe.armed = false;
  EXPECT_EQ(vrel_test::gProbe.count, 6);
  EXPECT_EQ(vrel_test::gProbe.stillLive(), 0);
  EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes(), vrel_test::kGuard));
  EXPECT_TRUE(dst.outsideUntouched());
}

}  // namespace
