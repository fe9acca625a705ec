// The two bicubic bodies against a per-pixel evaluation of the integer stage
// from each body's own coefficient table, over sizes around the 8-pixel
// blocks (so the last block and batch overlap earlier ones), padded strides
// and guard bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

#include "bicubic_test_support.h"
#include "support/body_parity.h"

namespace {

using namespace bicubic_test;
using vrel_test::SizePair;

// Width pairs and height pairs crossed with each other, all at least 8.
std::vector<SizePair> vectorSizes() {
#if defined(__aarch64__)
  const std::vector<std::pair<int, int>> widths = {{8, 17},  {9, 300}, {16, 15}, {17, 64},
                                                   {40, 17}, {64, 9},  {10, 41}};
  const std::vector<std::pair<int, int>> heights = {{8, 16}, {23, 8}, {9, 29}, {17, 17}};
#else
  const std::vector<std::pair<int, int>> widths = {{8, 17},  {9, 300}, {16, 15}, {17, 64},
                                                   {40, 17}, {64, 9},  {10, 41}, {15, 16},
                                                   {24, 8},  {33, 100}};
  const std::vector<std::pair<int, int>> heights = {{8, 16},  {23, 8},  {9, 29},
                                                    {17, 17}, {16, 24}, {50, 13}};
#endif
  std::vector<SizePair> all;
  for (const auto& w : widths) {
    for (const auto& h : heights) {
      if (w.first == w.second && h.first == h.second) continue;
      all.push_back({w.first, h.first, w.second, h.second});
    }
  }
  return all;
}

// One body run: sizes, source contents and the padding after each row.
struct BodyCase {
  SizePair size;
  Pattern pattern;
  uint32_t seed;
  int srcPad, dstPad;
};

std::ostream& operator<<(std::ostream& os, const BodyCase& c) {
  return os << c.size << (c.pattern == Pattern::Random ? " random seed " : " step edges seed ")
            << c.seed << " padding " << c.srcPad << "/" << c.dstPad;
}

TestImage caseSource(const BodyCase& c) {
  return source(c.size.srcW, c.size.srcH, c.size.srcW + c.srcPad, c.pattern, c.seed);
}

TestImage caseDestination(const BodyCase& c) {
  return TestImage(c.size.dstW, c.size.dstH, 1, c.size.dstW + c.dstPad);
}

// `run` (a body) against the integer stage of the tables `table` gives.
template <typename Run, typename Table>
testing::AssertionResult matchesIntegerStage(const std::vector<BodyCase>& cases, Run run,
                                             Table table) {
  return vrel_test::sameOutputs(
      cases,
      [&](const BodyCase& c) {
        TestImage dst = caseDestination(c);
        run(caseSource(c), dst);
        return dst;
      },
      [&](const BodyCase& c) {
        TestImage dst = caseDestination(c);
        referenceResize(caseSource(c), dst, table(c.size.srcW, c.size.dstW),
                        table(c.size.srcH, c.size.dstH));
        return dst;
      });
}

testing::AssertionResult everyPixelIs(const TestImage& img, int value) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (*img.pixel(x, y) != value) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                           << int{*img.pixel(x, y)} << ", not " << value;
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(BicubicVectorBody, MatchesIntegerStageOfItsOwnTable) {
  std::vector<BodyCase> cases;
  for (const SizePair& s : vectorSizes()) {
    for (Pattern p : {Pattern::Random, Pattern::StepEdges}) {
      const int i = static_cast<int>(cases.size());
      cases.push_back({s, p, 17u + i, i % 5, (i * 3) % 7});
    }
  }
  EXPECT_TRUE(matchesIntegerStage(cases, runVector, vectorTable));
}

// The portable body at small and at ordinary sizes, sources of one column or
// one row included.
TEST(BicubicPortableBody, MatchesIntegerStageOfItsOwnTable) {
  std::vector<SizePair> sizes = {{1, 1, 5, 3}, {1, 9, 4, 2}, {7, 1, 3, 6}, {3, 3, 7, 7},
                                 {7, 7, 3, 2}, {2, 5, 9, 1}, {5, 4, 30, 3}};
  for (const SizePair& s : vectorSizes()) sizes.push_back(s);
  std::vector<BodyCase> cases;
  for (const SizePair& s : sizes) {
    const int i = static_cast<int>(cases.size());
    cases.push_back({s, i % 2 ? Pattern::StepEdges : Pattern::Random, 5u + i, i % 3, i % 4});
  }
  EXPECT_TRUE(matchesIntegerStage(cases, runPortable, portableTable));
}

// A single column or row: every tap of that axis reads it, so a 1-pixel
// source spreads its value, and a 1-pixel-wide source gives columns that
// equal the 1-wide resize of that column.
TEST(BicubicPortableBody, SingleSampleAxesReadTheOnlySample) {
  TestImage one(1, 1, 1);
  one.fill(201);
  TestImage out(6, 5, 1);
  runPortable(one, out);
  EXPECT_TRUE(everyPixelIs(out, 201));
  const TestImage column = source(1, 9, 0, Pattern::Random, 3);
  TestImage wide(4, 4, 1), narrow(1, 4, 1);
  runPortable(column, wide);
  runPortable(column, narrow);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(*wide.pixel(x, y), *narrow.pixel(0, y));
  }
}

// A constant image stays constant in both bodies, although some weight
// quadruples sum to 2047 or 2049.
TEST(BicubicBodies, ConstantImageStaysConstant) {
  for (const SizePair& s : vectorSizes()) {
    SCOPED_TRACE(testing::Message() << s);
    const TestImage src = source(s.srcW, s.srcH, 0, Pattern::Constant, 0);
    TestImage a(s.dstW, s.dstH, 1), b = a;
    runVector(src, a);
    runPortable(src, b);
    ASSERT_TRUE(everyPixelIs(a, kConstant));
    ASSERT_TRUE(everyPixelIs(b, kConstant));
  }
}

// The bodies differ only through their tables: by at most one, and not at all
// where both axes' tables agree.
TEST(BicubicBodies, DifferByAtMostOne) {
  int differing = 0;
  for (const SizePair& s : vectorSizes()) {
    const TestImage src = source(s.srcW, s.srcH, 0, Pattern::Random, 11);
    TestImage a(s.dstW, s.dstH, 1), b = a;
    runVector(src, a);
    runPortable(src, b);
    for (int y = 0; y < s.dstH; ++y) {
      for (int x = 0; x < s.dstW; ++x) {
        ASSERT_LE(std::abs(*a.pixel(x, y) - *b.pixel(x, y)), 1) << s << " at " << x << ", " << y;
        differing += *a.pixel(x, y) != *b.pixel(x, y);
      }
    }
  }
  EXPECT_GT(differing, 0);  // 9 -> 300 and 10 -> 41 are among the sizes
}

}  // namespace
