// The two bicubic bodies against a per-pixel evaluation of the integer stage
// from each body's own coefficient table, over sizes around the 8-pixel
// blocks (so the last block and batch overlap earlier ones), padded strides
// and guard bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "bicubic_test_support.h"

namespace {

using namespace bicubic_test;

struct Sizes {
  int srcW, srcH, dstW, dstH;
};

// Width pairs and height pairs crossed with each other, all at least 8.
std::vector<Sizes> vectorSizes() {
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
  std::vector<Sizes> all;
  for (const auto& w : widths) {
    for (const auto& h : heights) {
      if (w.first == w.second && h.first == h.second) continue;
      all.push_back({w.first, h.first, w.second, h.second});
    }
  }
  return all;
}

void runVector(const Image& src, Image& dst) {
  VectorBody::resizeImplementation(src.data(), dst.data(), src.w, src.h, src.stride, dst.w, dst.h,
                                   dst.stride,
                                   static_cast<float>(src.w) / static_cast<float>(dst.w),
                                   static_cast<float>(src.h) / static_cast<float>(dst.h));
}

void runPortable(const Image& src, Image& dst) {
  PortableBody::resizeBicubic(src.data(), src.w, src.h, src.stride, dst.data(), dst.w, dst.h,
                              dst.stride);
}

TEST(BicubicVectorBody, MatchesIntegerStageOfItsOwnTable) {
  int case_ = 0;
  for (const Sizes& s : vectorSizes()) {
    for (Pattern p : {Pattern::Random, Pattern::StepEdges}) {
      SCOPED_TRACE(testing::Message() << s.srcW << "x" << s.srcH << " -> " << s.dstW << "x"
                                      << s.dstH << " pattern " << static_cast<int>(p));
      Image src(s.srcW, s.srcH, s.srcW + case_ % 5);
      fill(src, p, 17u + case_);
      Image got(s.dstW, s.dstH, s.dstW + (case_ * 3) % 7), want = got;
      ++case_;
      runVector(src, got);
      referenceResize(src, want, vectorTable(s.srcW, s.dstW), vectorTable(s.srcH, s.dstH));
      ASSERT_TRUE(got.samePixels(want));
      ASSERT_TRUE(got.guardsIntact());
    }
  }
}

// The portable body at small and at ordinary sizes, sources of one column or
// one row included.
TEST(BicubicPortableBody, MatchesIntegerStageOfItsOwnTable) {
  std::vector<Sizes> sizes = {{1, 1, 5, 3}, {1, 9, 4, 2}, {7, 1, 3, 6}, {3, 3, 7, 7},
                              {7, 7, 3, 2}, {2, 5, 9, 1}, {5, 4, 30, 3}};
  for (const Sizes& s : vectorSizes()) sizes.push_back(s);
  int case_ = 0;
  for (const Sizes& s : sizes) {
    SCOPED_TRACE(testing::Message()
                 << s.srcW << "x" << s.srcH << " -> " << s.dstW << "x" << s.dstH);
    Image src(s.srcW, s.srcH, s.srcW + case_ % 3);
    fill(src, case_ % 2 ? Pattern::StepEdges : Pattern::Random, 5u + case_);
    Image got(s.dstW, s.dstH, s.dstW + case_ % 4), want = got;
    ++case_;
    runPortable(src, got);
    referenceResize(src, want, portableTable(s.srcW, s.dstW), portableTable(s.srcH, s.dstH));
    ASSERT_TRUE(got.samePixels(want));
    ASSERT_TRUE(got.guardsIntact());
  }
}

// A single column or row: every tap of that axis reads it, so a 1-pixel
// source spreads its value, and a 1-pixel-wide source gives columns that
// equal the 1-wide resize of that column.
TEST(BicubicPortableBody, SingleSampleAxesReadTheOnlySample) {
  Image one(1, 1, 1);
  one.at(0, 0) = 201;
  Image out(6, 5, 6);
  runPortable(one, out);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(out.at(x, y), 201);
  }
  Image column(1, 9, 1);
  fill(column, Pattern::Random, 3);
  Image wide(4, 4, 4), narrow(1, 4, 1);
  runPortable(column, wide);
  runPortable(column, narrow);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(wide.at(x, y), narrow.at(0, y));
  }
}

// A constant image stays constant in both bodies, although some weight
// quadruples sum to 2047 or 2049.
TEST(BicubicBodies, ConstantImageStaysConstant) {
  for (const Sizes& s : vectorSizes()) {
    Image src(s.srcW, s.srcH, s.srcW);
    fill(src, Pattern::Constant, 0);
    Image a(s.dstW, s.dstH, s.dstW), b = a;
    runVector(src, a);
    runPortable(src, b);
    for (int y = 0; y < s.dstH; ++y) {
      for (int x = 0; x < s.dstW; ++x) {
        ASSERT_EQ(a.at(x, y), 173);
        ASSERT_EQ(b.at(x, y), 173);
      }
    }
  }
}

// The bodies differ only through their tables: by at most one, and not at all
// where both axes' tables agree.
TEST(BicubicBodies, DifferByAtMostOne) {
  int differing = 0;
  for (const Sizes& s : vectorSizes()) {
    Image src(s.srcW, s.srcH, s.srcW);
    fill(src, Pattern::Random, 11);
    Image a(s.dstW, s.dstH, s.dstW), b = a;
    runVector(src, a);
    runPortable(src, b);
    for (int y = 0; y < s.dstH; ++y) {
      for (int x = 0; x < s.dstW; ++x) {
        ASSERT_LE(std::abs(a.at(x, y) - b.at(x, y)), 1);
        differing += a.at(x, y) != b.at(x, y);
      }
    }
  }
  EXPECT_GT(differing, 0);  // 9 -> 300 and 10 -> 41 are among the sizes
}

}  // namespace
