// The windowed area-coefficient bodies for three channels with the height
// kept or reduced: their tables (window bases, local indexes, column ranges),
// the same bytes as the generic body through the area front and in direct
// calls of every instance, the block grouping of a row, reads against an
// inaccessible page right after the source, a block whose taps leave its
// window, negative strides, and allocation failures at each scratch table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "area_body.h"
#include "area_window_support.h"
#include "qel/neon/imgproc/internal/area/resize_area_window_gather_v01.h"
#include "qel/neon/imgproc/resize.h"
#include "support/array_probe.h"
#include "support/body_parity.h"
#include "support/page_guard.h"
#include "support/test_image.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using area_window_test::BodyCase;
using area_window_test::Body;
using area_window_test::Flex;
using vrel_test::TestImage;

const Body kGenericBody = area_window_test::kGenericBody<false>;

Body windowedBody(int n, bool upscaleX) {
  return area_window_test::windowedBody<false>(n, upscaleX);
}

// ---- tables ------------------------------------------------------------------

// Expected entries from a first column on.
struct Entries {
  int from;
  std::vector<int> values;
};

std::vector<int> repeated(const std::vector<int>& pattern, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(pattern[static_cast<size_t>(i) % pattern.size()]);
  return out;
}

struct TableCase {
  int srcW, dstW, n;
  int leading, trailing;
  std::vector<int> bases;  // of the blocks from `leading` on
  std::vector<Entries> indexes, weights, localIndexes;
};

std::ostream& operator<<(std::ostream& os, const TableCase& c) {
  return os << c.srcW << "->" << c.dstW << " N " << c.n;
}

template <typename T>
::testing::AssertionResult entriesAre(const char* what, const T* table,
                                      const std::vector<Entries>& expected) {
  for (const Entries& e : expected) {
    for (size_t k = 0; k < e.values.size(); ++k) {
      const int got = table[static_cast<size_t>(e.from) + k];
      if (got != e.values[k]) {
        return ::testing::AssertionFailure() << what << " of column " << e.from + k << " is "
                                             << got << ", expected " << e.values[k];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(AreaWindowTables, HoldTheKnownBasesLocalIndexesAndWeights) {
  const TableCase cases[] = {
      // Enlarged width: one leading column, the bases of the blocks from
      // column 33 on pulled back to srcW - 32, three trailing columns.
      {40, 100, 2, 1, 97, {0, 6, 8, 8, 8, 8},
       {{0, {0, 0, 0, 1, 1, 2, 2, 2}}, {97, {38, 39, 39}}},
       {{0, {128, 128, 64, 128, 128, 128, 128, 64}}, {97, {64, 128, 128}}},
       {{33, {5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 9, 9, 10, 10, 10, 11}}, {96, {30}}}},
      // Reduced width: one block whose local indexes are its indexes.
      {40, 30, 2, 0, 16, {0},
       {{0, {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20}}},
       {{0, repeated({96, 64, 32}, 30)}},
       {{0, {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20}}}},
      // The widest window: the last base is srcW - 256, below the block's
      // first index 750.
      {1000, 64, 16, 0, 64, {0, 250, 500, 744},
       {{49, {765}}},
       {{0, repeated({8, 3, 6, 1, 4, 7, 2, 5}, 64)}},
       {{48, {6, 21, 37, 52, 68, 84, 99, 115, 131, 146, 162, 177, 193, 209, 224, 240}}}},
      // Too narrow for a block: every column trails, no local index is set.
      {40, 15, 3, 0, 0, {}, {{0, {0, 2, 5, 8}}}, {}, {{0, repeated({0}, 15)}}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c);
    const rs::AreaWindowTables t(c.srcW, 1, c.dstW, 1, 16 * c.n);
    EXPECT_EQ(t.leading, c.leading);
    EXPECT_EQ(t.trailing, c.trailing);
    std::vector<int> bases;
    for (int x = t.leading; x < t.trailing; x += 16) bases.push_back(t.columns.index[x]);
    EXPECT_EQ(bases, c.bases);
    EXPECT_TRUE(entriesAre("index", t.columns.index.get(), c.indexes));
    EXPECT_TRUE(entriesAre("weight", t.columns.weight.get(), c.weights));
    EXPECT_TRUE(entriesAre("local index", t.localIndex.get(), c.localIndexes));
  }
  const rs::AreaWindowTables rows(40, 5, 20, 4, 32);
  EXPECT_TRUE(entriesAre("row index", rows.rows.index.get(), {{0, {0, 1, 2, 3}}}));
  EXPECT_TRUE(entriesAre("row weight", rows.rows.weight.get(), {{0, {102, 76, 51, 25}}}));
}

// ---- the block gather ----------------------------------------------------------

// A hand-made block of a one-row source of 40 pixels (N = 2, window 32, base
// 0): its last column's first tap is moved to `lastTap`. With 31 the last
// second tap is pixel 32, one past the window, in a chunk that would end past
// the row; the block must take it directly.
struct HandMadeBlock {
  int lastTap;
  bool inWindow;
};

TEST(AreaBlockGather, GivesTheRuleAlsoWhenATapLeavesTheWindow) {
  const HandMadeBlock cases[] = {{30, true}, {31, false}};
  const TestImage row = TestImage::tight(40, 1, 3, 91);
  const vrel_test::PageGuardedSource guarded(row);
  for (const HandMadeBlock& c : cases) {
    SCOPED_TRACE(::testing::Message() << "last first tap " << c.lastTap);
    rs::AreaWindowTables t(40, 1, 20, 1, 32);
    ASSERT_EQ(t.trailing, 16);
    t.columns.index[15] = c.lastTap;
    t.localIndex[15] = static_cast<uint8_t>(c.lastTap);
    for (int j = 0; j < 16; ++j) t.columns.weight[j] = static_cast<uint8_t>(8 * j + 5);
    const rs::AreaBlock b = rs::prepareAreaBlock(t, 0, 40, 32);
    EXPECT_EQ(b.inWindow, c.inWindow);
    const uint8_t* const rows[1] = {guarded.data()};
    uint8x16x3_t planes[1];
    rs::resampleAreaBlock(t, 40, rows, b, planes);
    for (int ch = 0; ch < 3; ++ch) {
      uint8_t lanes[16];
      vst1q_u8(lanes, planes[0].val[ch]);
      for (int j = 0; j < 16; ++j) {
        const int i0 = t.blockTap(0, j);
        const int i1 = std::min(i0 + 1, 39);
        const unsigned w = t.columns.weight[j];
        const int expected = (w * row.pixel(i0, 0)[ch] + (128 - w) * row.pixel(i1, 0)[ch] + 64) >> 7;
        EXPECT_EQ(lanes[j], expected) << "lane " << j << ", channel " << ch;
      }
    }
  }
}

// ---- whole bodies ----------------------------------------------------------------

// Through the area front (equal heights, enlarged width: N = 2 from 32 source
// columns on, the generic body below), against the same calls with the
// generic bodies forced. In the last case the area rule's rounding gives
// column 946599 a share below 0, which the weight table clamps to 0.
TEST(AreaWindowedKeepHeight, FrontWritesTheGenericBytes) {
  const vrel_test::SizePair cases[] = {{31, 6, 45, 6},     {32, 6, 45, 6},   {40, 5, 49, 5},
                                       {32, 4, 100, 4},    {10, 10, 15, 10}, {333, 3, 1000, 3},
                                       {1692, 1, 976018, 1}};
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [](const vrel_test::SizePair& c) {
    const TestImage src = TestImage::tight(c.srcW, c.srcH, 3, 7u * c.srcW + c.dstW);
    TestImage dst(c.dstW, c.dstH, 3);
    EXPECT_EQ(0, (qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBFormat::RGB,
                                                 qel::InterpMode::AREA, float, 0,
                                                 qel::NormalizationType::NONE,
                                                 qel::NormalizationType::NONE>(
                     src.data(), dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, src.stride(),
                     dst.stride())));
    EXPECT_TRUE(dst.outsideUntouched());
    return dst;
  }));
}

// One input that every window size admits (srcW >= 256, ratio at most 2),
// reduced and enlarged: each instance gives the generic body's bytes.
TEST(AreaWindowedKeepHeight, EveryAdmissibleWindowSizeGivesTheSameBytes) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    cases.push_back({n, false, {300, 5, 197, 4}});
    cases.push_back({n, true, {300, 3, 437, 3}});
  }
  EXPECT_TRUE(area_window_test::instancesWriteTheGenericBytes<false>(cases));
}

// For every N at the ratios the dispatcher picks it for: the narrowest source
// (every base 0), a ratio just below N (the most chunks per block), a ratio
// just above N - 1 (the last bases pulled back), a reduced height and one row.
TEST(AreaWindowedKeepHeight, EveryInstanceWritesTheGenericBytesAtItsRatios) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    cases.push_back({n, false, {16 * n, 4, 16, 4}});
    cases.push_back({n, false, {100 * n - 3, 7, 100, 3}});
    cases.push_back({n, false, {96 * (n - 1) + 10, 5, 96, 5}});
    cases.push_back({n, true, {17 * n, 5, 17, 1}});
  }
  EXPECT_TRUE(area_window_test::instancesWriteTheGenericBytes<false>(cases));
}

// The split of a row into leading columns, groups of four blocks, single
// blocks and trailing columns, with the bytes of each split.
struct SplitCase {
  BodyCase body;
  int leading, trailing;
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.body; }

TEST(AreaWindowedKeepHeight, RowSplitsWriteTheGenericBytes) {
  const SplitCase cases[] = {
      {{12, false, {996, 3, 83, 3}}, 0, 80},  // a group, a single block, 3 trailing
      {{2, true, {32, 3, 100, 3}}, 2, 98},    // 2 leading, a group, 2 single blocks, 2 trailing
      {{2, true, {40, 3, 49, 3}}, 1, 49},     // 1 leading, 3 single blocks
      {{3, false, {130, 2, 63, 2}}, 0, 48},   // 3 single blocks, 15 trailing
      {{3, false, {130, 2, 64, 2}}, 0, 64},   // one group
      {{2, false, {130, 2, 79, 2}}, 0, 64},   // a group, 15 trailing
      {{2, false, {130, 2, 80, 2}}, 0, 80},   // a group, a single block
  };
  std::vector<BodyCase> bodies;
  for (const SplitCase& c : cases) {
    const rs::AreaWindowTables t(c.body.size.srcW, 1, c.body.size.dstW, 1, 16 * c.body.n);
    EXPECT_EQ(t.leading, c.leading) << c;
    EXPECT_EQ(t.trailing, c.trailing) << c;
    bodies.push_back(c.body);
  }
  EXPECT_TRUE(area_window_test::instancesWriteTheGenericBytes<false>(bodies));
}

// ---- through the dispatcher ------------------------------------------------------

using area_window_test::DispatchCase;

// The width rule, N = max(ceil(srcW / dstW), 2) when srcW >= 16N and N <= 16:
// for every N exactly 16N at ratio N, one pixel short of it and a ratio just
// above N - 1; ratio exactly 3 and just above it on a wider row, ratios on
// both sides of 16 at 1000 pixels and above 16 on the narrowest row, and the
// front's route of an enlarged width on both sides of 32 source columns.
std::vector<DispatchCase> dispatchCases() {
  std::vector<DispatchCase> cases = {
      {{99, 5, 33, 5}, 3},  {{100, 5, 33, 5}, 4}, {{1000, 4, 63, 4}, 16}, {{1000, 4, 62, 4}, 0},
      {{257, 5, 16, 3}, 0}, {{32, 6, 45, 6}, 2},  {{31, 6, 45, 6}, 0},
  };
  vrel_test::appendWindowBoundaries(cases, rs::kMaxWindowBlocks, 5, 3);
  return cases;
}

// The body that runs is the one for the N of the rule (0: the generic body),
// and its bytes are the generic body's.
TEST(AreaWindowedKeepHeight, DispatcherRunsTheBodyOfItsWindowSize) {
  const std::vector<DispatchCase> cases = dispatchCases();
  for (const DispatchCase& c : cases) {
    EXPECT_EQ(rs::flexWindowBlocks(c.size.srcW, c.size.dstW), c.n) << c;
    EXPECT_TRUE(area_window_test::engineRunsBody(c.size, c.n)) << c;
  }
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [](const DispatchCase& c) {
    const vrel_test::SizePair& s = c.size;
    return vrel_test::runGuarded(&Flex::resizeInternal<rs::AreaCoefficients>,
                                 TestImage::tight(s.srcW, s.srcH, 3, 41u * s.srcW + s.dstW,
                                                  s.srcW * 3 + 5),
                                 s.dstW, s.dstH);
  }));
}

// Bottom-up images (negative strides on both sides) give the generic body's
// bytes for the same rows.
TEST(AreaWindowedKeepHeight, NegativeStridesWriteTheGenericBytes) {
  const TestImage src = TestImage::tight(70, 5, 3, 23, 70 * 3 + 2);
  const auto bottomUp = [&src](Body body) {
    TestImage dst(50, 4, 3, 50 * 3 + 1);
    body(src.row(4), dst.row(3), 70, 5, 50, 4, -src.stride(), -dst.stride());
    EXPECT_TRUE(dst.outsideUntouched());
    return dst;
  };
  EXPECT_TRUE(vrel_test::samePixels(bottomUp(windowedBody(2, false)), bottomUp(kGenericBody)));
}

// Each of the five scratch tables (4 * dstW, dstW, 4 * dstH, dstH and dstW
// bytes) failing in turn: std::bad_alloc, nothing written, nothing leaked.
TEST(AreaWindowedKeepHeight, AllocationFailureWritesNothing) {
  const TestImage wide = TestImage::tight(40, 6, 3, 5);
  vrel_test::expectEachAllocationFailureWritesNothing(windowedBody(2, true), wide, 100, 6,
                                                      {400, 100, 24, 6, 100});
  const TestImage narrow = TestImage::tight(300, 6, 3, 6);
  vrel_test::expectEachAllocationFailureWritesNothing(windowedBody(5, false), narrow, 70, 4,
                                                      {280, 70, 16, 4, 70});
}

}  // namespace
