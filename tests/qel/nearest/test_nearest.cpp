// Nearest-neighbour family: the coordinate rule's worked examples, the
// selector's routing, the fixed-ratio kernels against their integer mapping,
// and every windowed body against the portable body.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

#include "qel/neon/imgproc/internal/nearest/resize_nearest_v00.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;
namespace nn = qel::neon::imgproc::internal_resize_v00;
using Selector = nn::Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false>;
using Portable = nn::NearestPortable3;
using Flex = nn::NearestFlexDispatch3;
using Mantle = nn::ResizeNearestFlexMantle<unsigned char, 3, 1>;

using Kernel = int (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

TestImage runKernel(Kernel kernel, const TestImage& src, int dstW, int dstH, int dstStride = 0) {
  return vrel_test::runResize(kernel, src, dstW, dstH, dstStride);
}

// Pixel (x, y) holds (x mod 256, y mod 256, (x / 256) * 16 + y / 256): the
// bytes tell which source pixel a kernel copied.
TestImage coordinateSource(int w, int h) {
  TestImage src(w, h, 3, 0, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = src.pixel(x, y);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      // Keeps coordinates above 255 apart, where the first two bytes wrap: x = 300, y = 0 gives
      // 44, 0, 16. Pixels stay distinct up to 4096 columns and rows.
      p[2] = static_cast<uint8_t>((x / 256) * 16 + y / 256);
    }
  }
  return src;
}

// Source column (low byte) that output column x of row 0 copied.
int sourceColumn(const TestImage& dst, int x) { return dst.pixel(x, 0)[0]; }
// Like sourceColumn, this returns the coordinate modulo 256, so it names a row outright only for
// sources of at most 256 rows.
int sourceRow(const TestImage& dst, int y) { return dst.pixel(0, y)[1]; }

Kernel windowedBody(int n) { return Mantle::body(n); }

// With 55 columns in and out one would expect a plain copy, but the rule lands one column short in
// seven places; output column 16, for example, takes source column 15. These shifts are part of
// the expected output, so a body that copied equal widths straight through would fail.
TEST(NearestRule, FiftyFiveWideKeepsMostColumnsButShiftsSome) {
  const TestImage src = coordinateSource(55, 5);
  const TestImage viaPortable = runKernel(&Portable::resize, src, 55, 10);
  const TestImage viaWindowed = runKernel(windowedBody(1), src, 55, 10);
  const std::vector<std::pair<int, int>> shifted = {{1, 0},   {2, 1},   {4, 3},  {8, 7},
                                                    {16, 15}, {31, 30}, {32, 31}};
  for (int x = 0; x < 55; ++x) {
    int expected = x;
    for (const auto& [column, source] : shifted) {
      if (column == x) expected = source;
    }
    EXPECT_EQ(expected, sourceColumn(viaPortable, x)) << "column " << x;
  }
  EXPECT_TRUE(vrel_test::samePixels(viaWindowed, viaPortable));
}

// Shows why a block can need more than its window. Output column 32 takes source column 31, which
// becomes the base of block 2, while column 47 takes source column 47. The offset is 47 - 31 = 16,
// but a window of 16 pixels covers offsets 0 to 15 only.
TEST(NearestRule, BlockTwoOfFiftyFiveReachesOnePastItsWindow) {
  const float r = qel::cpp::imgproc::internal_resize_v00::nearestReciprocal(55);
  std::unique_ptr<unsigned long[]> indices(new unsigned long[55]);
  for (int i = 0; i < 55; ++i) {
    indices[i] = static_cast<unsigned long>(
        qel::cpp::imgproc::internal_resize_v00::nearestSourceIndex(i, 55, r));
  }
  // The gather takes over the index array, so from here on the indices are read through mIndices
  // and the local pointer is empty.
  const nn::FastGather<unsigned char, 3, 1> gather(std::move(indices), 55, 55);
  // 55 columns hold three whole blocks of 16; the remaining 7 columns belong to no block.
  ASSERT_EQ(3u, gather.mBlockCount);
  EXPECT_EQ(31u, gather.mBases[2]);
  EXPECT_EQ(47u, gather.mIndices[47]);
  EXPECT_EQ(16, gather.mOffsets[16 * 2 + 15]);
  EXPECT_TRUE(gather.blockFitsWindow(0));
  EXPECT_FALSE(gather.blockFitsWindow(2));
}

TEST(NearestRule, FortyOneWideExamples) {
  const TestImage src = coordinateSource(41, 5);
  // Both axes double, so the exact 1:2 mapping applies and column x takes x / 2.
  const TestImage byTwo = runKernel(&Selector::resize, src, 82, 10);
  EXPECT_EQ(1, sourceColumn(byTwo, 2));
  EXPECT_EQ(2, sourceColumn(byTwo, 4));
  EXPECT_EQ(4, sourceColumn(byTwo, 8));

  // The width still doubles but the height triples, so no fixed ratio fits and the flexible rule
  // decides. It differs from x / 2 at columns 2, 4 and 8, which take 0, 1 and 3 instead of 1, 2
  // and 4.
  const TestImage flexible = runKernel(&Selector::resize, src, 82, 15);
  const int expected[] = {0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 5, 5};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(expected[x], sourceColumn(flexible, x)) << x;

  // The same rounding seen on rows: the width is unchanged, so the flexible rule applies again,
  // and rows 2 and 4 take 0 and 1.
  const TestImage tall = runKernel(&Selector::resize, coordinateSource(5, 41), 5, 82);
  const int rows[] = {0, 0, 0, 1, 1};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(rows[y], sourceRow(tall, y)) << y;
}

// The selector's choice, observed by comparing with each kernel called
// directly on a source where the kernels disagree or must agree.
struct Route {
  int srcW, srcH, dstW, dstH;
  Kernel expected;
};

std::ostream& operator<<(std::ostream& os, const Route& r) {
  return os << r.srcW << "x" << r.srcH << "->" << r.dstW << "x" << r.dstH;
}

class NearestSelectorRoute : public ::testing::TestWithParam<Route> {};

// The route is judged by output bytes alone, so a case pins down a kernel only where the others
// would write something else. Random pixels make a wrongly chosen source pixel likely to show.
TEST_P(NearestSelectorRoute, MatchesTheKernelCalledDirectly) {
  const Route r = GetParam();
  TestImage src(r.srcW, r.srcH, 3, 0, 0);
  src.fillRandom(7);
  EXPECT_TRUE(vrel_test::samePixels(runKernel(&Selector::resize, src, r.dstW, r.dstH),
                                    runKernel(r.expected, src, r.dstW, r.dstH)));
}

// A fixed kernel is expected only when both axes share its ratio: 10x10 to 20x30 mixes 1:2 with
// 1:3 and must give the flexible rule's bytes, as must 1:5. Flex and Portable write the same
// bytes, so either one can stand as the expected kernel there.
INSTANTIATE_TEST_SUITE_P(Ratios, NearestSelectorRoute,
                         ::testing::Values(Route{64, 40, 32, 20, &nn::NearestFixed3<2, 1>::resize},
                                           Route{96, 30, 32, 10, &nn::NearestFixed3<3, 1>::resize},
                                           Route{128, 8, 32, 2, &nn::NearestFixed3<4, 1>::resize},
                                           Route{41, 5, 82, 10, &nn::NearestFixed3<1, 2>::resize},
                                           Route{10, 10, 30, 30, &nn::NearestFixed3<1, 3>::resize},
                                           Route{10, 10, 40, 40, &nn::NearestFixed3<1, 4>::resize},
                                           Route{48, 30, 32, 20, &nn::NearestFixed3<3, 2>::resize},
                                           Route{10, 10, 50, 50, &Portable::resize},
                                           Route{10, 10, 20, 30, &Portable::resize},
                                           Route{41, 5, 82, 15, &Portable::resize},
                                           Route{20, 10, 20, 20, &Flex::resize}));

TEST(NearestSelector, TwoWaysOfEnlargingFortyOneDiffer) {
  // The 1:2 kernel maps exactly; the flexible rule rounds column 2 down.
  const TestImage src = coordinateSource(41, 5);
  // Column 2 is enough to tell them apart: the fixed kernel takes source column 1, the portable
  // body column 0.
  EXPECT_NE(runKernel(&nn::NearestFixed3<1, 2>::resize, src, 82, 10).pixels(),
            runKernel(&Portable::resize, src, 82, 10).pixels());
}

// Fixed kernels against their exact integer mapping, across the block limits.
struct FixedCase {
  // p source pixels become q output pixels along each axis, so 3:2 is a reduction and 1:2 an
  // enlargement.
  int p, q;
  int srcW, srcH;
  Kernel kernel;
};

std::ostream& operator<<(std::ostream& os, const FixedCase& c) {
  return os << c.p << ":" << c.q << " from " << c.srcW << "x" << c.srcH;
}

class NearestFixedKernel : public ::testing::TestWithParam<FixedCase> {};

TEST_P(NearestFixedKernel, CopiesFloorOfScaledCoordinates) {
  const FixedCase c = GetParam();
  // The division must leave no remainder, or the output size would not match the ratio p:q;
  // fixedCases picks only sizes that are multiples of p.
  const int dstW = c.srcW * c.q / c.p;
  const int dstH = c.srcH * c.q / c.p;
  TestImage src(c.srcW, c.srcH, 3, c.srcW * 3 + 5, 0);
  src.fillRandom(static_cast<uint32_t>(c.srcW * 31 + c.p));
  const TestImage dst = runKernel(c.kernel, src, dstW, dstH, dstW * 3 + 7);
  for (int y = 0; y < dstH; ++y) {
    for (int x = 0; x < dstW; ++x) {
      // Integer division gives the exact floor. For 3:2, output columns 0, 1, 2, 3 take source
      // columns 0, 1, 3, 4, so every third source column is skipped.
      const uint8_t* expected = src.pixel(x * c.p / c.q, y * c.p / c.q);
      const uint8_t* got = dst.pixel(x, y);
      ASSERT_TRUE(expected[0] == got[0] && expected[1] == got[1] && expected[2] == got[2])
          << c.p << ":" << c.q << " width " << c.srcW << " at " << x << "," << y;
    }
  }
}

// The reductions are sized by their output: 62, 64 and 66 halve to 31, 32 and 33, and 93, 96, 99
// and 124, 128, 132 reduce to the same three widths. Enlargements use 31, 32 and 33 as source
// widths. Each kernel is thus run just below, at and just above 32 pixels.
std::vector<FixedCase> fixedCases() {
  std::vector<FixedCase> cases;
  for (int w : {126, 128, 130, 192, 258})
    cases.push_back({2, 1, w, 6, &nn::NearestFixed3<2, 1>::resize});
  for (int w : {62, 64, 66}) cases.push_back({2, 1, w, 4, &nn::NearestFixed3<2, 1>::resize});
  for (int w : {93, 96, 99, 291}) cases.push_back({3, 1, w, 6, &nn::NearestFixed3<3, 1>::resize});
  for (int w : {124, 128, 132, 388})
    cases.push_back({4, 1, w, 8, &nn::NearestFixed3<4, 1>::resize});
  for (int w : {1, 31, 32, 33, 65}) {
    cases.push_back({1, 2, w, 3, &nn::NearestFixed3<1, 2>::resize});
    cases.push_back({1, 3, w, 2, &nn::NearestFixed3<1, 3>::resize});
    cases.push_back({1, 4, w, 2, &nn::NearestFixed3<1, 4>::resize});
  }
  // Only even output widths are used, because dstW * 3 / 2 must be whole: 34 gives a source width
  // of 51, which reduces to 34 again.
  for (int dstW : {2, 30, 32, 34, 64, 66}) {
    cases.push_back({3, 2, dstW * 3 / 2, 6, &nn::NearestFixed3<3, 2>::resize});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BlockLimits, NearestFixedKernel, ::testing::ValuesIn(fixedCases()));

TEST(NearestFixedKernel, ReductionWritesOneRowPerStartedBlockOfRows) {
  // 7 source rows halved directly: rows 0, 2, 4, 6 give four output rows.
  TestImage src(8, 7, 3, 0, 0);
  src.fillRandom(3);
  // Four rows are allocated although the call passes an output height of 3. The reduction writes a
  // row for each started pair of source rows, so 7 rows need room for 4; a three-row destination
  // would be overrun.
  TestImage dst(4, 4, 3);
  nn::NearestFixed3<2, 1>::resize(src.data(), dst.data(), 8, 7, 4, 3, src.stride(), dst.stride());
  EXPECT_TRUE(dst.outsideUntouched());
  for (int y = 0; y < 4; ++y) EXPECT_EQ(src.pixel(6, 2 * y)[0], dst.pixel(3, y)[0]);
}

// Source pixel 1, bytes 4, 5, 6, must fill output columns 4 to 7 of all four rows, that is bytes
// 12 to 23 of each. The first 12 bytes belong to source pixel 0 and have to stay 0.
TEST(NearestFixedKernel, QuadrupleScalarStepFillsFourRows) {
  const unsigned char pixel[6] = {1, 2, 3, 4, 5, 6};
  std::vector<unsigned char> rows(4 * 24, 0);
  const std::array<unsigned char*, 4> dstRows = {&rows[0], &rows[24], &rows[48], &rows[72]};
  nn::ResizeNearestFixedCore<unsigned char, 3, 1, 4>::doScalar(pixel, dstRows, 1);
  for (unsigned char* row : dstRows) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(0, row[i]);
    for (int i = 12; i < 24; ++i) EXPECT_EQ(pixel[3 + i % 3], row[i]);
  }
}

// Windowed bodies against the portable body, including direct calls whose
// ratio exceeds the window (such blocks go pixel by pixel).
struct WindowCase {
  // The window count handed to windowedBody, from 1 to 16; it is chosen by the case and need not
  // match srcW / dstW.
  int n;
  int srcW, dstW;
  int srcH, dstH;
};

std::vector<WindowCase> windowCases() {
  std::vector<WindowCase> cases;
#if defined(__aarch64__)
  const std::vector<int> widthSteps = {0, 1, 17};
#else
  const std::vector<int> widthSteps = {0, 1, 7, 17, 33};
#endif
  for (int n = 1; n <= 16; ++n) {
    for (int extra : widthSteps) {
      // The source is never narrower than n windows of 16 pixels, 16 * n columns, so even with an
      // extra of 0 one full set of windows fits in a row.
      const int srcW = 16 * n + extra;
      // The widths around srcW / n bring the ratio close to n, where a block only just fits or
      // only just misses its windows. Width 1 goes far beyond it and 2 * srcW + 3 enlarges. Some
      // entries coincide, such as 17 twice for srcW = 33 and n = 2, which only repeats a case.
      for (int dstW :
           {1, 15, 16, 17, 33, srcW / n, srcW / n + 1, (srcW + n - 1) / n, srcW, 2 * srcW + 3}) {
        if (dstW >= 1) cases.push_back({n, srcW, dstW, 5, 9});
      }
    }
  }
  cases.push_back({1, 55, 55, 10, 20});  // sixteen outputs spanning seventeen columns
  cases.push_back({1, 97, 97, 5, 10});
  cases.push_back({2, 110, 55, 7, 3});
  return cases;
}

std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
  return os << "N" << c.n << " " << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH;
}

TestImage windowSource(const WindowCase& c) {
  return TestImage::tight(c.srcW, c.srcH, 3, 11u * c.srcW + c.dstW, c.srcW * 3 + 2);
}

TEST(NearestWindowedBody, WritesThePortableBytes) {
  EXPECT_TRUE(vrel_test::sameOutputs(
      windowCases(),
      [](const WindowCase& c) {
        return runKernel(windowedBody(c.n), windowSource(c), c.dstW, c.dstH, c.dstW * 3 + 4);
      },
      [](const WindowCase& c) {
        return runKernel(&Portable::resize, windowSource(c), c.dstW, c.dstH);
      }));
}

// N is srcW / dstW rounded up. 600 to 2 gives 300 and 257 to 16 gives 17, both above the largest
// window count. 256 and 255 to 16 both give 16, but sixteen windows of 16 pixels need 256 columns,
// so only the first has room.
TEST(NearestDispatch, AgreesWithPortableWhateverItChooses) {
  // N above 16, N exactly 16 with and without room, and enlargements.
  const vrel_test::SizePair sizes[] = {{600, 4, 2, 3},  {256, 4, 16, 3},  {255, 4, 16, 3},
                                       {257, 4, 16, 3}, {20, 10, 20, 20}, {15, 3, 45, 6},
                                       {1, 1, 7, 3},    {300, 2, 17, 5}};
  const auto run = [](Kernel kernel) {
    // The kernel is captured by value because the returned function outlives run's parameter; a
    // reference would dangle.
    return [kernel](const vrel_test::SizePair& c) {
      const TestImage src = TestImage::tight(c.srcW, c.srcH, 3, 5u * c.srcW + c.dstW);
      return runKernel(kernel, src, c.dstW, c.dstH);
    };
  };
  EXPECT_TRUE(vrel_test::sameOutputs(sizes, run(&Flex::resize), run(&Portable::resize)));
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(sizes, run(&Flex::resize)));
}

TEST(NearestDispatch, HugeRatioGoesToThePortableBodyWithoutFormingTheWindow) {
  // N = ceil(2^31 - 1) saturates; only source pixel 0 is read for a 1 x 1 output.
  const unsigned char src[3] = {9, 8, 7};
  unsigned char dst[3] = {0, 0, 0};
  // The source really holds one pixel, so any read beyond pixel 0 leaves the array. Sixteen times
  // N does not fit an int either, so the body has to be chosen before a window width is computed
  // from N.
  EXPECT_EQ(0, Flex::resize(src, dst, 2147483647, 1, 1, 1, 3, 3));
  EXPECT_EQ(9, dst[0]);
  EXPECT_EQ(8, dst[1]);
  EXPECT_EQ(7, dst[2]);
}

}  // namespace
