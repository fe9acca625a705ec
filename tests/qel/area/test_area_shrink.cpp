// Portable area resize: the weight tables' worked examples, rounding of the
// output, agreement with an exact area mean, and cells whose parts are all
// slivers (they still get written).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "qel/cpp/imgproc/internal/resize_area_v00.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;
namespace pa = qel::cpp::imgproc::internal_resize_v00;
using Portable = pa::Resize_v00<unsigned char, 3, 1, qel::InterpMode::AREA, float, 0, false>;

// Builds the table in two steps: one function counts the entries, the other fills them. The counts
// must agree, because a fill larger than the count would write past the end of the vector. The
// scale is source pixels per output cell, for example 10 / 4 = 2.5.
std::vector<pa::WeightStruct> weights(int srcLen, int dstLen) {
  const float scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
  std::vector<pa::WeightStruct> table(
      static_cast<size_t>(pa::countResizeAreaWeight(srcLen, dstLen, 1, scale)));
  const int count = pa::computeResizeAreaWeight(srcLen, dstLen, 1, scale, table.data());
  EXPECT_EQ(static_cast<int>(table.size()), count);
  return table;
}

// One expected table row: the share of source pixel src in output cell dst.
struct Entry {
  int dst, src;
  float weight;
};

// Compares only the leading entries, so a test may list just the start of a table and check the
// total size itself. The size assertion keeps the loop from indexing past a short table, but it
// leaves only this helper, not the calling test.
void expectTable(const std::vector<pa::WeightStruct>& got, const std::vector<Entry>& want) {
  ASSERT_GE(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].dst, got[i].mDstOffset) << "entry " << i;
    EXPECT_EQ(want[i].src, got[i].mSrcOffset) << "entry " << i;
    EXPECT_FLOAT_EQ(want[i].weight, got[i].mWeight) << "entry " << i;
  }
}

TEST(AreaShrinkWeights, TenToFour) {
  const std::vector<pa::WeightStruct> table = weights(10, 4);
  // Cell 0 covers 0 to 2.5: two whole pixels weigh 1 / 2.5 = 0.4 each and the half pixel 0.5 / 2.5
  // = 0.2. Cell 1 begins with the other half of pixel 2.
  expectTable(table,
              {{0, 0, 0.4f}, {0, 1, 0.4f}, {0, 2, 0.2f}, {1, 2, 0.2f}, {1, 3, 0.4f}, {1, 4, 0.4f}});
  // Each of the four cells touches three source pixels.
  EXPECT_EQ(12u, table.size());
}

TEST(AreaShrinkWeights, ThreeToEightSplitsTwoCells) {
  const std::vector<pa::WeightStruct> table = weights(3, 8);
  // A cell is 3 / 8 = 0.375 wide. Cell 2 spans 0.75 to 1.125, so 0.25 of it lies in pixel 0 and
  // 0.125 in pixel 1, giving two thirds and one third. Cell 5 mirrors this around pixel 2.
  expectTable(table, {{0, 0, 1.0f},
                      {1, 0, 1.0f},
                      {2, 0, 2.0f / 3.0f},
                      {2, 1, 1.0f / 3.0f},
                      {3, 1, 1.0f},
                      {4, 1, 1.0f},
                      {5, 1, 1.0f / 3.0f},
                      {5, 2, 2.0f / 3.0f},
                      {6, 2, 1.0f},
                      {7, 2, 1.0f}});
  EXPECT_EQ(10u, table.size());
}

TEST(AreaShrinkWeights, CellOfSliversKeepsItsLargestPart) {
  // One source pixel to a thousand: cell 0 is split 0 | 0.001, both at the
  // threshold; it keeps the right part with the whole weight.
  const std::vector<pa::WeightStruct> table = weights(1, 1000);
  ASSERT_GE(table.size(), 1000u);
  EXPECT_EQ(0, table[0].mDstOffset);
  EXPECT_EQ(0, table[0].mSrcOffset);
  EXPECT_FLOAT_EQ(1.0f, table[0].mWeight);
  std::vector<int> perCell(1000, 0);
  for (const pa::WeightStruct& w : table) ++perCell[static_cast<size_t>(w.mDstOffset)];
  // A cell without an entry would get no contribution from the source, so each needs at least one.
  for (int d = 0; d < 1000; ++d) EXPECT_GE(perCell[static_cast<size_t>(d)], 1) << d;
}

// The five padding bytes after each row catch writes that run past the row's end.
TestImage shrink(const TestImage& src, int dstW, int dstH) {
  TestImage dst(dstW, dstH, 3, dstW * 3 + 5);
  EXPECT_EQ(0, Portable::resizeAreaShrink(src.data(), dst.data(), src.width(), src.height(), dstW,
                                          dstH, src.stride(), dst.stride()));
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

using UniformCase = vrel_test::SizePair;

class AreaShrinkUniform : public ::testing::TestWithParam<UniformCase> {};

TEST_P(AreaShrinkUniform, EveryPixelIsWrittenWithTheSourceLevel) {
  const UniformCase c = GetParam();
  TestImage src(c.srcW, c.srcH, 3, 0, 0);
  // On a flat source the result is 200 only if the weights of each cell add up to one, so a lost
  // or doubled part shows up as a different level.
  src.fill(200);
  for (uint8_t v : shrink(src, c.dstW, c.dstH).pixels()) ASSERT_EQ(200, v);
}

// The first four sizes enlarge one axis while reducing the other, some a thousandfold. The last
// reduces both.
INSTANTIATE_TEST_SUITE_P(Sizes, AreaShrinkUniform,
                         ::testing::Values(UniformCase{10, 100, 200, 50},
                                           UniformCase{1, 100, 1000, 10},
                                           UniformCase{100, 1, 10, 1000}, UniformCase{7, 3, 130, 2},
                                           UniformCase{33, 31, 5, 4}));

TEST(AreaShrink, HalfIsRoundedAwayFromZero) {
  TestImage src(2, 1, 3, 0, 0);
  src.fill(0);
  src.pixel(0, 0)[0] = 255;  // (255 + 0) / 2 = 127.5
  src.pixel(0, 0)[1] = 1;    // 0.5
  EXPECT_EQ(128, shrink(src, 1, 1).pixel(0, 0)[0]);
  // The 0.5 case separates the rounding rules: rounding halves to even would give 0 here, yet
  // still 128 for 127.5.
  EXPECT_EQ(1, shrink(src, 1, 1).pixel(0, 0)[1]);
}

// The exact area mean in double precision; the single-precision kernel stays
// within one step of it.
double exactMean(const TestImage& src, int dstW, int dstH, int x, int y, int c) {
  const double sx = static_cast<double>(src.width()) / dstW;
  const double sy = static_cast<double>(src.height()) / dstH;
  // Length shared by two intervals, clamped to zero when they are apart.
  const auto overlap = [](double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
  };
  double sum = 0.0;
  for (int r = 0; r < src.height(); ++r) {
    const double wy = overlap(y * sy, (y + 1) * sy, r, r + 1);
    if (wy == 0.0) continue;
    for (int k = 0; k < src.width(); ++k) {
      const double wx = overlap(x * sx, (x + 1) * sx, k, k + 1);
      sum += wx * wy * src.pixel(k, r)[c];
    }
  }
  // The summed overlaps of a cell equal its area sx * sy, so this division turns the weighted sum
  // into a mean.
  return sum / (sx * sy);
}

TEST(AreaShrink, MatchesTheExactAreaMean) {
  const TestImage src = TestImage::tight(23, 37, 3, 41, 23 * 3 + 2);
  // 23 to 370 and 37 to 600 are both enlargements of just over sixteen, each paired with a
  // reduction on the other axis.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{7, 5}, {370, 11}, {4, 600}}) {
    const TestImage dst = shrink(src, w, h);
    // Checking every third row and column keeps the cost down, as each exact mean walks the source
    // again.
    for (int y = 0; y < h; y += 3) {
      for (int x = 0; x < w; x += 3) {
        for (int c = 0; c < 3; ++c) {
          ASSERT_NEAR(exactMean(src, w, h, x, y, c), dst.pixel(x, y)[c], 1.0)
              << w << "x" << h << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
