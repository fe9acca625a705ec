// The windowed bilinear bodies for four channels with the height kept or
// reduced, against the generic body: the dispatcher's choice at the window
// boundaries, every window size, the block grouping of a row, strides, reads
// against an inaccessible page right after the source, rows of millions of
// pixels, and allocation failures at each scratch table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "bilinear_resize.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gather_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"
#include "window_body_support.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;
using window_test::Body;
using vrel_test::PageGuardedSource;
using window_test::runGuarded;

const Body kGenericBody = window_test::kGenericBody<false>;

Body windowedBody(int n, bool upscaleX) { return window_test::windowedBody<false>(n, upscaleX); }

// ---- direct calls of the instances -------------------------------------------

using window_test::BodyCase;

::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<BodyCase>& cases) {
  return window_test::instancesWriteTheGenericBytes<false>(cases);
}

// How many blocks of a row have their window base pulled back from their
// first tap to srcW - 16N.
int pulledBackBlocks(int srcW, int dstW, int n) {
  const rs::BilinearWindowTables tables(srcW, 1, dstW, 1, 16 * n);
  int count = 0;
  for (int c = tables.columns.leading; c + 16 <= dstW; c += 16) {
    count += tables.columns.index[c] == srcW - 16 * n && tables.offsets[c] > 0;
  }
  return count;
}

// For every N: the narrowest source (window base 0 everywhere), a ratio just
// below N (groups, single blocks and a tail; the most chunks per block), a
// ratio just above N - 1 with an unchanged height (the last blocks pulled
// back), and one output row.
TEST(WindowedRgbaKeepHeight, EveryInstanceWritesTheGenericBytes) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    for (bool upscaleX : {false, true}) {
      cases.push_back({n, upscaleX, {16 * n, 9, 16, 5}});
      cases.push_back({n, upscaleX, {100 * n - 3, 7, 100, 3}});
    }
    const int pulledBackSrcW = 96 * (n - 1) + 10;
    ASSERT_GT(pulledBackBlocks(pulledBackSrcW, 96, n), 0) << "N " << n;
    cases.push_back({n, false, {pulledBackSrcW, 6, 96, 6}});
    cases.push_back({n, false, {17 * n, 5, 17, 1}});
  }
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// A direct call on a source narrower than the window runs the generic body
// and reads nothing before the row.
TEST(WindowedRgbaKeepHeight, SourcesNarrowerThanTheWindowWriteTheGenericBytes) {
  EXPECT_TRUE(window_test::instancesOnExactSourcesWriteTheGenericBytes<false>(
      window_test::narrowSourceCases(9, 5)));
}

// dstW - L around the grouping of blocks: tail columns only, one block, up to
// three single blocks, one or two groups, with and without a tail; without
// leading columns (reduced width, N = 3) and with them (enlarged width, N = 2).
TEST(WindowedRgbaKeepHeight, WritesTheGenericBytesAroundTheBlockGrouping) {
  const int blockColumns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                              63, 64, 65, 127, 128, 129};
  std::vector<BodyCase> cases;
  for (int t : blockColumns) cases.push_back({3, false, {std::max(48, 3 * t - 1), 5, t, 3}});
  constexpr int kSrcW = 40;
  for (int t : {63, 64, 65, 127, 128, 129}) {
    int dstW = t;
    while (dstW - rs::BilinearCoeffs::leadingCount(kSrcW, dstW) < t) ++dstW;
    ASSERT_GT(dstW, t) << "no leading column";
    cases.push_back({2, true, {kSrcW, 6, dstW, 4}});
  }
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Near 2^24 source pixels a float no longer holds every pixel position, and a
// block of the N = 2 instance can need a tap 32 pixels after its base: beyond
// its 32-pixel window and, in the last block here, a chunk that would end past
// the row. Such a call must still write the generic bytes without reading
// past the source.
TEST(WindowedRgbaKeepHeight, RowsOfMillionsOfPixelsStayInsideTheSource) {
  constexpr int kSrcW = 16777245, kDstW = 8388624;
  ASSERT_EQ(rs::flexWindowBlocks(kSrcW, kDstW), 2);
  ASSERT_FALSE(rs::BilinearWindowTables(kSrcW, 1, kDstW, 1, 32).tapsInWindows);
  const TestImage src = TestImage::tight(kSrcW, 1, 4, 5);
  const TestImage windowed = runGuarded(windowedBody(2, false), src, kDstW, 1);
  const TestImage generic = vrel_test::runResize(kGenericBody, src, kDstW, 1, kDstW * 4 + 5);
  EXPECT_TRUE(vrel_test::samePixels(windowed, generic));
  EXPECT_TRUE(windowed.outsideUntouched());
}

// ---- through the dispatcher --------------------------------------------------

using window_test::DispatchCase;

// Source and destination layout of one front call: padding bytes after each
// row (stride 0 passed for packed rows), and bottom-up rows.
struct Layout {
  int srcPadding, dstPadding;  // -1: packed, stride 0
  bool bottomUp;
};

int strideFor(int width, int padding, bool bottomUp) {
  if (padding < 0) return 0;
  const int stride = width * 4 + padding;
  return bottomUp ? -stride : stride;
}

// The public four-channel front on a page-guarded source.
TestImage frontOutput(const DispatchCase& c, const Layout& layout) {
  const vrel_test::SizePair& s = c.size;
  const TestImage src = TestImage::tight(s.srcW, s.srcH, 4, 31u * s.srcW + s.dstW,
                                         s.srcW * 4 + std::max(layout.srcPadding, 0));
  TestImage dst(s.dstW, s.dstH, 4, s.dstW * 4 + std::max(layout.dstPadding, 0));
  const PageGuardedSource guarded(src);
  const int srcStride = strideFor(s.srcW, layout.srcPadding, layout.bottomUp);
  const int dstStride = strideFor(s.dstW, layout.dstPadding, layout.bottomUp);
  const uint8_t* srcFirst =
      srcStride < 0 ? guarded.data() + static_cast<ptrdiff_t>(s.srcH - 1) * src.stride()
                    : guarded.data();
  uint8_t* dstFirst = dstStride < 0 ? dst.row(s.dstH - 1) : dst.data();
  EXPECT_EQ(0, bilinear_test::resizeRgba(srcFirst, dstFirst, s.srcW, s.srcH, s.dstW, s.dstH,
                                         srcStride, dstStride));
  return dst;
}

// The selection boundaries: for every N exactly 16N at ratio N, one pixel
// short of 16N (the generic body) and a ratio just above N - 1; a ratio above
// 16, ratios on both sides of 16 at 1000 pixels, a ratio between 2 and 3, 400
// columns onto 34 (N = 12) and onto 32 (N = 13, its second block pulled back),
// enlarged and unchanged widths, one output row.
std::vector<DispatchCase> dispatchCases() {
  std::vector<DispatchCase> cases;
  vrel_test::appendWindowBoundaries(cases, rs::kMaxWindowBlocks, 9, 5);
  const DispatchCase more[] = {
      {{257, 9, 16, 5}, 0},   {{1000, 7, 63, 3}, 16}, {{1000, 7, 62, 3}, 0},
      {{100, 9, 37, 4}, 3},   {{400, 5, 34, 3}, 12},  {{400, 5, 32, 3}, 13},
      {{40, 6, 131, 6}, 2},   {{64, 9, 64, 4}, 2},    {{300, 7, 100, 1}, 3},
      {{200, 6, 90, 6}, 3},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  return cases;
}

TEST(WindowedRgbaKeepHeight, DispatchedCallsWriteTheGenericBytes) {
  const std::vector<DispatchCase> cases = dispatchCases();
  for (const DispatchCase& c : cases) {
    EXPECT_EQ(rs::flexWindowBlocks(c.size.srcW, c.size.dstW), c.n) << c;
  }
  EXPECT_EQ(pulledBackBlocks(400, 32, 13), 1);
  const Layout padded{7, 5, false};
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(
      cases, [&padded](const DispatchCase& c) { return frontOutput(c, padded); }));
}

// The body that runs is the one for the N of the rule (0: the generic body).
TEST(WindowedRgbaKeepHeight, DispatcherRunsTheBodyOfItsWindowSize) {
  for (const DispatchCase& c : dispatchCases()) {
    EXPECT_TRUE(window_test::engineRunsBody<4>(c.size, c.n)) << c;
  }
}

TEST(WindowedRgbaKeepHeight, EveryStrideLayoutWritesTheGenericBytes) {
  const Layout layouts[] = {{-1, -1, false}, {12, 16, false}, {3, 5, false}, {7, 9, true},
                            {-1, -1, true}};
  const DispatchCase cases[] = {{{100, 9, 37, 4}, 3}, {{400, 7, 34, 3}, 12}};
  for (const Layout& layout : layouts) {
    EXPECT_TRUE(vrel_test::sameAsGenericBodies(
        cases, [&layout](const DispatchCase& c) { return frontOutput(c, layout); }))
        << "source padding " << layout.srcPadding << ", destination padding "
        << layout.dstPadding << (layout.bottomUp ? ", bottom-up" : "");
  }
}

// ---- allocation failures -----------------------------------------------------

// The five tables in their order (column index and weight, row index and
// weight, window offsets), each released again; a failure at any of them
// leaves std::bad_alloc, releases the tables obtained before it and writes
// nothing.
TEST(WindowedRgbaKeepHeight, AllocationFailureAtEachTableWritesNothingAndLeaksNothing) {
  constexpr int kDstW = 37, kDstH = 4;
  const TestImage src = TestImage::tight(100, 9, 4, 11);
  window_test::expectEachAllocationFailureWritesNothing(
      windowedBody(3, false), src, kDstW, kDstH, {4 * kDstW, kDstW, 4 * kDstH, kDstH, kDstW});
}

}  // namespace
