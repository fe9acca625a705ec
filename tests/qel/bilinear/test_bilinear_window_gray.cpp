// The windowed bilinear bodies for one channel against a scalar model of the
// window lookup and against the generic bodies: every window size at the
// dispatcher's boundaries, the mask sizes of the pipeline, the row cache,
// the wide-window instances called directly (enlarged width and height,
// shrinking height, bottom-up rows, empty destinations), reads against an
// inaccessible page right after the source, and allocation failures.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "bilinear_resize.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gray_gather_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"
#include "window_body_support.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::SizePair;
using vrel_test::TestImage;
using window_test::Body;
using window_test::BodyCase;
using vrel_test::PageGuardedSource;
using window_test::runGuarded;

template <bool UpscaleY>
const Body kGenericBody = window_test::kGenericBody<UpscaleY, 1>;

template <bool UpscaleY>
Body windowedBody(int n, bool upscaleX) {
  return window_test::windowedBody<UpscaleY, 1>(n, upscaleX);
}

// ---- the window lookup ---------------------------------------------------------

// Every offset 0..255, in each lane and in rising and falling order, looked
// up in a window of 16N bytes that ends right before an inaccessible page:
// the window byte below 16N, 0 from there on.
template <int N>
::testing::AssertionResult lookupMatchesTheModel() {
  const TestImage row = TestImage::tight(16 * N, 1, 1, 900u + N);
  const PageGuardedSource guarded(row);
  rs::WindowGather<N> window;
  window.load(guarded.data());
  for (int pass = 0; pass < 2; ++pass) {
    for (int start = 0; start < 256; start += 16) {
      uint8_t offsets[16];
      for (int k = 0; k < 16; ++k) {
        offsets[k] = static_cast<uint8_t>(pass == 0 ? start + k : 255 - start - 5 * k);
      }
      uint8_t got[16];
      vst1q_u8(got, window.lookup(vld1q_u8(offsets)));
      for (int k = 0; k < 16; ++k) {
        const uint8_t want = offsets[k] < 16 * N ? guarded.data()[offsets[k]] : 0;
        if (got[k] != want) {
          return ::testing::AssertionFailure() << "N " << N << ", offset " << int{offsets[k]}
                                               << ": " << int{got[k]} << " for " << int{want};
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

template <int... I>
void expectEveryLookupMatches(std::integer_sequence<int, I...>) {
  const ::testing::AssertionResult results[] = {lookupMatchesTheModel<I + 2>()...};
  for (const ::testing::AssertionResult& result : results) EXPECT_TRUE(result);
}

TEST(WindowedGray, LookupGivesTheWindowByteOrZeroForEveryOffset) {
  expectEveryLookupMatches(std::make_integer_sequence<int, rs::kMaxWindowBlocks - 1>());
}

// ---- direct calls of the instances ---------------------------------------------

// For every N, both vertical directions and both upscaleX twins: a source one
// pixel short of 16N (no window fits: the generic path), exactly 16N (window
// base 0 everywhere) and one more, a ratio just below N (groups, single
// blocks and a tail), and a ratio just above N - 1 (the last blocks pulled
// back to srcW - 16N).
std::vector<BodyCase> boundaryCases(int srcH, int dstH) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    for (bool upscaleX : {false, true}) {
      cases.push_back({n, upscaleX, {16 * n - 1, srcH, 16, dstH}});
      cases.push_back({n, upscaleX, {16 * n, srcH, 16, dstH}});
      cases.push_back({n, upscaleX, {16 * n + 1, srcH, 16, dstH}});
      cases.push_back({n, upscaleX, {100 * n - 3, srcH, 100, dstH}});
      cases.push_back({n, upscaleX, {96 * (n - 1) + 10, srcH, 96, dstH}});
    }
  }
  return cases;
}

TEST(WindowedGray, EveryInstanceWritesTheGenericBytesAtTheWindowBoundaries) {
  EXPECT_TRUE((window_test::instancesWriteTheGenericBytes<false, 1>(boundaryCases(9, 5))));
  EXPECT_TRUE((window_test::instancesWriteTheGenericBytes<false, 1>(boundaryCases(6, 6))));
  EXPECT_TRUE((window_test::instancesWriteTheGenericBytes<true, 1>(boundaryCases(3, 9))));
  // Narrower than the window: nothing is read before the row.
  EXPECT_TRUE((window_test::instancesOnExactSourcesWriteTheGenericBytes<false, 1>(
      window_test::narrowSourceCases(9, 7))));
  EXPECT_TRUE((window_test::instancesOnExactSourcesWriteTheGenericBytes<true, 1>(
      window_test::narrowSourceCases(3, 7))));
}

// The row cache: one source row, 10 -> 40 and 3 -> 9 (leading rows, refills
// and hits), a factor near 1 (refills of both slots in the middle); the
// columns with and without leading columns and with tails of every kind.
TEST(WindowedGray, HeightEnlargedWritesTheGenericBytesThroughTheRowCache) {
  const int heights[][2] = {{1, 7}, {10, 40}, {3, 9}, {2, 50}, {300, 311}};
  std::vector<BodyCase> cases;
  for (const auto& h : heights) {
    cases.push_back({2, false, {70, h[0], 37, h[1]}});
    cases.push_back({5, false, {390, h[0], 83, h[1]}});
    cases.push_back({2, true, {40, h[0], 93, h[1]}});
  }
  EXPECT_TRUE((window_test::instancesWriteTheGenericBytes<true, 1>(cases)));
}

// The wide-window instances (upscaleX and upscaleY, N = 9..16), reached only
// by direct calls: ratio 9 onto one block, 256 -> 257 and 150 -> 300 (an
// enlarged width; 150 -> 300 keeps srcW >= 16N only for N = 9), 400 -> 33 and
// 272 -> 32, enlarged, one-row and shrinking heights.
TEST(WindowedGray, WideWindowInstancesCalledDirectlyWriteTheGenericBytes) {
  const BodyCase cases[] = {
      {9, true, {144, 4, 16, 9}},   {16, true, {256, 3, 257, 9}}, {13, true, {400, 10, 33, 40}},
      {9, true, {272, 5, 32, 20}},  {16, true, {272, 5, 32, 20}}, {9, true, {150, 3, 300, 9}},
      {12, true, {200, 1, 17, 6}},  {14, true, {230, 9, 17, 4}},  {10, true, {160, 40, 20, 10}},
      {11, true, {180, 7, 16, 7}},  {15, true, {240, 2, 16, 33}},
  };
  EXPECT_TRUE((window_test::instancesWriteTheGenericBytes<true, 1>(
      std::vector<BodyCase>(std::begin(cases), std::end(cases)))));
}

// Rows given bottom-up (negative strides): the windowed body writes the
// generic body's bytes, reading only inside the source.
TestImage bottomUpOutput(Body body, const TestImage& src, const uint8_t* srcData, int dstW,
                         int dstH) {
  TestImage dst(dstW, dstH, 1, dstW + 5);
  body(srcData + static_cast<ptrdiff_t>(src.height() - 1) * src.stride(), dst.row(dstH - 1),
       src.width(), src.height(), dstW, dstH, -src.stride(), -dst.stride());
  return dst;
}

TEST(WindowedGray, BottomUpRowsWriteTheGenericBytes) {
  const SizePair sizes[] = {{144, 4, 16, 9}, {400, 10, 33, 40}, {230, 9, 17, 4}};
  for (const SizePair& s : sizes) {
    const Body body = windowedBody<true>(rs::flexWindowBlocks(s.srcW, s.dstW), true);
    const TestImage src = TestImage::tight(s.srcW, s.srcH, 1, 5u * s.srcW, s.srcW + 3);
    const PageGuardedSource guarded(src);
    const TestImage windowed = bottomUpOutput(body, src, guarded.data(), s.dstW, s.dstH);
    const TestImage generic = bottomUpOutput(kGenericBody<true>, src, src.data(), s.dstW, s.dstH);
    EXPECT_TRUE(vrel_test::samePixels(windowed, generic)) << s;
    EXPECT_TRUE(windowed.outsideUntouched()) << s;
  }
}

TEST(WindowedGray, EmptyDestinationIsLeftUntouched) {
  const TestImage src = TestImage::tight(144, 4, 1, 3);
  for (bool upscaleY : {false, true}) {
    const Body body = upscaleY ? windowedBody<true>(9, true) : windowedBody<false>(9, false);
    for (const auto& d : {std::pair{0, 4}, std::pair{16, 0}}) {
      TestImage dst(16, 4, 1);
      body(src.data(), dst.data(), 144, 4, d.first, d.second, src.stride(), dst.stride());
      EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(16 * 4, vrel_test::kGuard));
      EXPECT_TRUE(dst.outsideUntouched());
    }
  }
}

// A 25-fold height: rows 0..11 lie above the first source centre and are
// source row 0; row 12 comes out a hair above it with weight 0 on row 0, so
// it is source row 1. The width is kept, so the rows are the source rows.
TEST(WindowedGray, TwentyFiveFoldHeightShowsSourceRowOneInRowTwelve) {
  const TestImage src = TestImage::tight(32, 2, 1, 77);
  const TestImage dst = runGuarded(windowedBody<true>(2, false), src, 32, 50);
  for (int y = 0; y <= 12; ++y) {
    const uint8_t* want = src.row(y < 12 ? 0 : 1);
    EXPECT_EQ(std::vector<uint8_t>(dst.row(y), dst.row(y) + 32), std::vector<uint8_t>(want, want + 32))
        << "row " << y;
  }
}

// ---- through the dispatcher ------------------------------------------------------

using FrontCase = vrel_test::DispatchCase;

TestImage grayFront(const FrontCase& c) {
  const SizePair& s = c.size;
  const TestImage src = TestImage::tight(s.srcW, s.srcH, 1, 31u * s.srcW + s.dstW, s.srcW + 7);
  const PageGuardedSource guarded(src);
  TestImage dst(s.dstW, s.dstH, 1, s.dstW + 5);
  EXPECT_EQ(0, bilinear_test::resizeGray(guarded.data(), dst.data(), s.srcW, s.srcH, s.dstW,
                                         s.dstH, src.stride(), dst.stride()));
  return dst;
}

// The face mask onto the paste boxes of the pipeline, and the selection
// boundaries with the height reduced and enlarged (the wide windows from
// N = 9): one pixel short of 16N, exactly 16N at ratio N and a ratio just
// above N - 1 for every N, and ratios above 16.
std::vector<FrontCase> maskAndBoundaryCases() {
  std::vector<FrontCase> cases = {
      {{256, 256, 300, 300}, 2}, {{256, 256, 200, 200}, 2}, {{256, 256, 120, 90}, 3},
      {{256, 256, 40, 40}, 7},   {{256, 256, 16, 16}, 16},  {{256, 256, 500, 180}, 2},
      {{31, 9, 16, 5}, 0},       {{257, 9, 16, 5}, 0},      {{257, 3, 16, 8}, 0},
  };
  // Both vertical directions.
  vrel_test::appendWindowBoundaries(cases, rs::kMaxWindowBlocks, 9, 5);
  vrel_test::appendWindowBoundaries(cases, rs::kMaxWindowBlocks, 3, 8);
  return cases;
}

TEST(WindowedGray, DispatchedMasksAndBoundariesWriteTheGenericBytes) {
  const std::vector<FrontCase> cases = maskAndBoundaryCases();
  for (const FrontCase& c : cases) {
    EXPECT_EQ(rs::flexWindowBlocks(c.size.srcW, c.size.dstW), c.n) << c;
  }
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, grayFront));
}

// The body that runs is the one for the N of the rule (0: the generic body).
TEST(WindowedGray, DispatcherRunsTheBodyOfItsWindowSize) {
  for (const FrontCase& c : maskAndBoundaryCases()) {
    EXPECT_TRUE(window_test::engineRunsBody<1>(c.size, c.n)) << c;
  }
}

// ---- allocation failures ---------------------------------------------------------

// Column index and weight, row index and weight, window offsets, and for the
// enlarged height the two cache slots: a failure at any leaves std::bad_alloc,
// releases what was obtained and writes nothing.
TEST(WindowedGray, AllocationFailureAtEachArrayWritesNothingAndLeaksNothing) {
  constexpr int kDstW = 37, kDstH = 4;
  const TestImage shrink = TestImage::tight(100, 9, 1, 11);
  window_test::expectEachAllocationFailureWritesNothing(
      windowedBody<false>(3, false), shrink, kDstW, kDstH,
      {4 * kDstW, kDstW, 4 * kDstH, kDstH, kDstW});
  const TestImage grow = TestImage::tight(100, 2, 1, 12);
  window_test::expectEachAllocationFailureWritesNothing(
      windowedBody<true>(3, false), grow, kDstW, kDstH,
      {4 * kDstW, kDstW, 4 * kDstH, kDstH, kDstW, 2 * kDstW});
}

}  // namespace
