// The bilinear engine's per-axis tables and its selection rules: the worked
// examples of the coefficient rule, the four-lane path against the rule over a
// sweep of lengths, the window-size rule of the dispatcher, the direction of
// each axis, and the exact-ratio classification of the selector.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;

struct AxisCase {
  int src;
  int dst;
  std::vector<int> index;   // leading entries; empty: not checked
  std::vector<int> weight;  // leading entries
  int edgeBound;
  int leading;
};

std::ostream& operator<<(std::ostream& os, const AxisCase& c) {
  return os << c.src << "->" << c.dst;
}

class AxisTables : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisTables, MatchTheWorkedExample) {
  const AxisCase& c = GetParam();
  const rs::BilinearAxis axis(c.src, c.dst);
  for (size_t i = 0; i < c.index.size(); ++i) {
    EXPECT_EQ(axis.index[i], c.index[i]) << "position " << i;
    EXPECT_EQ(axis.weight[i], c.weight[i]) << "position " << i;
  }
  EXPECT_EQ(rs::BilinearCoeffs::edgeBound(c.src, c.dst), static_cast<float>(c.edgeBound));
  EXPECT_EQ(axis.leading, c.leading);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, AxisTables,
    ::testing::Values(
        AxisCase{3, 7, {0, 0, 0, 1, 1, 1, 2}, {36, 109, 54, 128, 73, 18, 91}, 2, 1},
        // Position 1: c * r - 0.5 lies halfway between two floats, rounds to 3.
        AxisCase{7, 3, {0, 3, 5}, {42, 128, 85}, 0, 0},
        AxisCase{10, 20, {0, 0, 0, 1, 1, 2, 2, 3}, {32, 96, 32, 96, 32, 96, 32, 96}, 1, 1},
        AxisCase{1, 4, {0, 0, 0, 0}, {48, 16, 112, 80}, 3, 2},
        AxisCase{4, 1, {1}, {64}, 0, 0},
        AxisCase{5, 5, {0, 1, 2, 3, 4}, {128, 128, 128, 128, 128}, 0, 0},
        // The fused multiply-add gives f = 0.50000006 at position 3: weight 63.
        AxisCase{2, 7, {0, 0, 0, 0}, {45, 9, 100, 63}, 3, 2},
        // Position 12: f just below 0 gives index 0, weight 0, and it does not
        // lead (E = 24); position 13 blends column 0 with weight 122.
        AxisCase{2, 50, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 {61, 56, 51, 46, 40, 35, 30, 25, 20, 15, 10, 5, 0, 122}, 24, 12}),
    [](const ::testing::TestParamInfo<AxisCase>& info) {
      return std::to_string(info.param.src) + "to" + std::to_string(info.param.dst);
    });

// The rule written out one position at a time, as the tables must give it.
void ruleEntry(int src, int dst, int i, int* index, int* weight) {
  const float ratio = static_cast<float>(src) / static_cast<float>(dst);
  const float f = std::fmaf(static_cast<float>(i) + 0.5f, ratio, -0.5f);
  const int k = static_cast<int>(std::floor(f));
  *index = k < 0 ? 0 : (k > src - 1 ? src - 1 : k);
  *weight = static_cast<int>((static_cast<float>(k + 1) - f) * 128.0f);
}

TEST(AxisTablesSweep, FourLanePathFollowsTheRule) {
  const int lengths[] = {1, 2, 3, 5, 7, 13, 16, 31, 64, 100, 257, 1000, 4032};
  for (int src : lengths) {
    for (int dst : lengths) {
      const rs::BilinearAxis axis(src, dst);
      for (int i = 0; i < dst; ++i) {
        int index = 0;
        int weight = 0;
        ruleEntry(src, dst, i, &index, &weight);
        ASSERT_EQ(axis.index[i], index) << src << "->" << dst << " at " << i;
        ASSERT_EQ(axis.weight[i], weight) << src << "->" << dst << " at " << i;
        ASSERT_LE(weight, 128);
      }
    }
  }
}

struct WindowCase {
  int srcW;
  int dstW;
  int windowBlocks;  // 0: generic body
};

class WindowRule : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowRule, PicksTheBodyOfTheTable) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(rs::flexWindowBlocks(c.srcW, c.dstW), c.windowBlocks) << c.srcW << "->" << c.dstW;
}

INSTANTIATE_TEST_SUITE_P(DispatchTable, WindowRule,
                         ::testing::Values(WindowCase{100, 37, 3}, WindowCase{1000, 63, 16},
                                           WindowCase{1000, 62, 0},  // N = 17
                                           WindowCase{300, 17, 0},   // N = 18
                                           WindowCase{31, 100, 0},   // N = 2, 31 < 32
                                           WindowCase{32, 100, 2},
                                           WindowCase{47, 16, 0},  // N = 3, 47 < 48
                                           WindowCase{48, 16, 3}, WindowCase{47, 24, 2},
                                           WindowCase{256, 16, 16}, WindowCase{255, 16, 0},
                                           WindowCase{2147483647, 1, 0}));

struct DirectionCase {
  int srcW, srcH, dstW, dstH;
  bool upscaleX, upscaleY;
};

class AxisDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(AxisDirection, FollowsTheSinglePrecisionRatio) {
  const DirectionCase& c = GetParam();
  EXPECT_EQ(rs::axisEnlarged(c.srcW, c.dstW), c.upscaleX);
  EXPECT_EQ(rs::axisEnlarged(c.srcH, c.dstH), c.upscaleY);
}

INSTANTIATE_TEST_SUITE_P(Examples, AxisDirection,
                         ::testing::Values(DirectionCase{100, 40, 70, 30, false, false},
                                           DirectionCase{100, 10, 99, 33, false, true},
                                           DirectionCase{37, 9, 36, 9, false, false},
                                           DirectionCase{31, 5, 100, 5, true, false}));

struct RatioCase {
  int srcW, srcH, dstW, dstH;
  rs::BilinearRatio ratio;
};

class RatioSelection : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioSelection, NeedsTheSameRatioOnBothAxes) {
  const RatioCase& c = GetParam();
  EXPECT_EQ(rs::classifyBilinearRatio(c.srcW, c.srcH, c.dstW, c.dstH), c.ratio);
}

using R = rs::BilinearRatio;
INSTANTIATE_TEST_SUITE_P(
    Selector, RatioSelection,
    ::testing::Values(RatioCase{256, 256, 64, 64, R::kShrink4}, RatioCase{12, 12, 3, 3, R::kShrink4},
                      RatioCase{12, 12, 4, 4, R::kShrink3}, RatioCase{12, 12, 6, 6, R::kShrink2},
                      RatioCase{12, 12, 8, 8, R::kTwoThirds}, RatioCase{6, 3, 12, 6, R::kEnlarge2},
                      RatioCase{6, 3, 18, 9, R::kEnlarge3}, RatioCase{6, 3, 24, 12, R::kEnlarge4},
                      RatioCase{1, 1, 4, 4, R::kEnlarge4},
                      // 2:1 in width with 3:1 in height is no exact ratio.
                      RatioCase{12, 12, 6, 4, R::kFlexible}, RatioCase{256, 256, 200, 200, R::kFlexible},
                      RatioCase{10, 10, 15, 15, R::kFlexible}));

}  // namespace
