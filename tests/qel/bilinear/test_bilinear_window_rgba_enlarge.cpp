// The windowed bilinear bodies for four channels with the height enlarged,
// against the generic body: the row-cache sequences (one source row, large
// and small vertical factors, leading rows, refills in the middle of the
// image), the columns outside the blocks, the dispatcher's choice of
// instance, every instance called directly, negative strides, reads against
// an inaccessible page right after the source, and allocation failures at
// each scratch array.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <vector>

#include "bilinear_resize.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"
#include "window_body_support.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::SizePair;
using vrel_test::TestImage;
using window_test::Body;
using window_test::runGuarded;

const Body kGenericBody = window_test::kGenericBody<true>;

Body windowedBody(int n, bool upscaleX) { return window_test::windowedBody<true>(n, upscaleX); }

using window_test::bodySource;
using window_test::BodyCase;

::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<BodyCase>& cases) {
  return window_test::instancesWriteTheGenericBytes<true>(cases);
}

// The same source rows with every height sequence, once with a reduced width
// (N = 2 and N = 3, no leading column) and once with an enlarged one (leading
// columns):
//   srcH 1: row 0 fills both slots, every later row is a cache hit;
//   2 -> 500: row 0 fills both slots, row 125 and row 375 refill one slot;
//   10 -> 20: one leading row, then alternating refills and hits;
//   4 -> 100, 2 -> 50: rows 0..11 lead; row 12 is none although its position
//   lies a hair above source row 0's centre (first row 0, weight 0);
//   300 -> 311: a factor near 1, so most rows refill one slot and some, where
//   the first row moves by two, both slots in the middle of the image.
TEST(WindowedRgbaEnlargeHeight, CacheSequencesWriteTheGenericBytes) {
  const int heights[][2] = {{1, 7}, {2, 500}, {10, 20}, {4, 100}, {2, 50}, {300, 311}};
  std::vector<BodyCase> cases;
  for (const auto& h : heights) {
    cases.push_back({2, false, {70, h[0], 37, h[1]}});
    cases.push_back({3, false, {140, h[0], 50, h[1]}});
    cases.push_back({2, true, {40, h[0], 93, h[1]}});
  }
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// The columns outside the blocks: a width grown by one pixel (one leading
// column, two blocks, no tail), a small enlargement (tail of 7), large
// enlargements whose leading columns fill more than a block (32 -> 1100 has
// 17 and a tail of 11, 32 -> 800 has 12 and a tail of 4; groups of four
// blocks and single blocks between), and reductions after two groups and two
// single blocks with tails of 0, 1 and 15 columns. A refill gathers a tail as
// the row's last 16 columns, over the last block; a cache hit blends the row
// in runs of 64 and 16 bytes, then byte by byte. Rows of 1 to 3 output rows
// per source row mix refills and cache hits.
TEST(WindowedRgbaEnlargeHeight, ColumnsOutsideTheBlocksWriteTheGenericBytes) {
  const std::vector<BodyCase> cases = {
      {2, true, {32, 5, 33, 11}},   {2, true, {32, 5, 40, 13}},  {2, true, {32, 3, 1100, 8}},
      {2, true, {32, 3, 800, 9}},   {2, false, {200, 4, 160, 9}}, {2, false, {200, 4, 161, 9}},
      {2, false, {200, 4, 175, 6}},
  };
  EXPECT_GT(rs::BilinearCoeffs::leadingCount(32, 1100), 16);
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Every instance, both twins, called directly: the narrowest source for N at
// ratio N (window base 0 everywhere), a ratio just below N (the most chunks
// per block, the last blocks pulled back), an enlarged width with an N far
// larger than needed, the N = 16 twin where the room after the base is
// clamped to 255 (256 x 2 -> 300 x 5), and N = 12 on 200 x 3 -> 300 x 7.
TEST(WindowedRgbaEnlargeHeight, EveryInstanceWritesTheGenericBytes) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    for (bool upscaleX : {false, true}) {
      cases.push_back({n, upscaleX, {16 * n, 3, 16, 7}});
      cases.push_back({n, upscaleX, {67 * n - 2, 2, 67, 5}});
    }
    cases.push_back({n, true, {16 * n, 3, 16 * n + 21, 8}});
  }
  cases.push_back({16, true, {256, 2, 300, 5}});
  cases.push_back({16, false, {256, 2, 300, 5}});
  cases.push_back({12, true, {200, 3, 300, 7}});
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// A direct call on a source narrower than the window runs the generic body
// and reads nothing before the row.
TEST(WindowedRgbaEnlargeHeight, SourcesNarrowerThanTheWindowWriteTheGenericBytes) {
  EXPECT_TRUE(window_test::instancesOnExactSourcesWriteTheGenericBytes<true>(
      window_test::narrowSourceCases(3, 7)));
}

// The rows of `image` in reverse order, same layout.
TestImage upsideDown(const TestImage& image) {
  TestImage flipped(image.width(), image.height(), image.channels(), image.stride());
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(flipped.row(image.height() - 1 - y), image.row(y), image.rowBytes());
  }
  return flipped;
}

// A direct call with negative strides reads the rows at decreasing addresses
// and writes the bytes of the same images stored top-down; dstH = 0 writes
// nothing.
TEST(WindowedRgbaEnlargeHeight, NegativeStridesAndNoRows) {
  const BodyCase cases[] = {{2, true, {40, 6, 93, 17}}, {3, false, {140, 5, 50, 12}}};
  for (const BodyCase& c : cases) {
    const SizePair& s = c.size;
    const TestImage src = bodySource(c);
    const TestImage bottomUp = upsideDown(src);
    TestImage dst(s.dstW, s.dstH, 4, s.dstW * 4 + 5);
    windowedBody(c.n, c.upscaleX)(bottomUp.row(s.srcH - 1), dst.row(s.dstH - 1), s.srcW, s.srcH,
                                  s.dstW, s.dstH, -bottomUp.stride(), -dst.stride());
    EXPECT_TRUE(dst.outsideUntouched()) << c;
    const TestImage generic = vrel_test::runResize(kGenericBody, src, s.dstW, s.dstH);
    EXPECT_TRUE(vrel_test::samePixels(upsideDown(dst), generic)) << c;
  }
  const TestImage src = TestImage::tight(64, 3, 4, 9);
  TestImage dst(40, 1, 4);
  windowedBody(2, false)(src.data(), dst.data(), 64, 3, 40, 0, src.stride(), dst.stride());
  EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes(), vrel_test::kGuard));
  EXPECT_TRUE(dst.outsideUntouched());
}

// ---- through the dispatcher --------------------------------------------------

using window_test::DispatchCase;

// The public four-channel front on a page-guarded source with padded rows.
TestImage frontOutput(const DispatchCase& c) {
  const SizePair& s = c.size;
  const TestImage src =
      TestImage::tight(s.srcW, s.srcH, 4, 29u * s.srcW + s.dstH, s.srcW * 4 + 7);
  TestImage dst(s.dstW, s.dstH, 4, s.dstW * 4 + 5);
  const vrel_test::PageGuardedSource guarded(src);
  EXPECT_EQ(0, bilinear_test::resizeRgba(guarded.data(), dst.data(), s.srcW, s.srcH, s.dstW,
                                         s.dstH, src.stride(), dst.stride()));
  return dst;
}

// Both axes enlarged (N = 2 from 32 source columns, the generic body below),
// a width reduced 12- and 16-fold with a height grown, a ratio just above 16,
// and the 16-fold reduction of a tall source onto 256 x 256; for every N
// exactly 16N at ratio N, one pixel short of it and a ratio just above N - 1.
std::vector<DispatchCase> dispatchCases() {
  std::vector<DispatchCase> cases = {
      {{100, 100, 150, 150}, 2}, {{32, 10, 40, 20}, 2},   {{31, 10, 40, 20}, 0},
      {{100, 100, 200, 300}, 2}, {{192, 1, 16, 2}, 12},   {{191, 1, 16, 2}, 0},
      {{256, 1, 16, 2}, 16},     {{257, 1, 16, 2}, 0},    {{4096, 255, 256, 256}, 16},
  };
  vrel_test::appendWindowBoundaries(cases, rs::kMaxWindowBlocks, 3, 8);
  return cases;
}

TEST(WindowedRgbaEnlargeHeight, DispatchedCallsWriteTheGenericBytes) {
  const std::vector<DispatchCase> cases = dispatchCases();
  for (const DispatchCase& c : cases) {
    EXPECT_EQ(rs::flexWindowBlocks(c.size.srcW, c.size.dstW), c.n) << c;
  }
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, frontOutput));
}

// The body that runs is the one for the N of the rule (0: the generic body).
TEST(WindowedRgbaEnlargeHeight, DispatcherRunsTheBodyOfItsWindowSize) {
  for (const DispatchCase& c : dispatchCases()) {
    EXPECT_TRUE(window_test::engineRunsBody<4>(c.size, c.n)) << c;
  }
}

// ---- allocation failures -----------------------------------------------------

// The six arrays in their order (column index and weight, row index and
// weight, window offsets, the two-slot row cache), each released again; a
// failure at any of them leaves std::bad_alloc, releases the arrays obtained
// before it and writes nothing.
TEST(WindowedRgbaEnlargeHeight, AllocationFailureAtEachArrayWritesNothingAndLeaksNothing) {
  constexpr int kDstW = 37, kDstH = 11;
  const TestImage src = TestImage::tight(100, 4, 4, 11);
  window_test::expectEachAllocationFailureWritesNothing(
      windowedBody(3, false), src, kDstW, kDstH,
      {4 * kDstW, kDstW, 4 * kDstH, kDstH, kDstW, 8 * kDstW});
}

}  // namespace
