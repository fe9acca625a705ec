// The one-channel bicubic resize front: refused arguments, the equal-size
// copy, stride normalisation, the overlap copy that makes in-place use safe,
// and the choice of body by size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "SdkStatus.h"
#include "bicubic_test_support.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/resize.h"
#include "support/body_parity.h"

namespace {

using namespace bicubic_test;
using vrel_test::kGuard;
using vrel_test::samePixels;
using vrel_test::SizePair;

int frontResize(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                int dstH, int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::InterpMode::BICUBIC,
                                        float, 0, qel::NormalizationType::NONE,
                                        qel::NormalizationType::NONE>(src, dst, srcW, srcH, dstW,
                                                                      dstH, srcStride, dstStride);
}

int frontResize(const TestImage& src, TestImage& dst) {
  return frontResize(src.data(), dst.data(), src.width(), src.height(), dst.width(), dst.height(),
                     src.stride(), dst.stride());
}

// ---- refused arguments --------------------------------------------------------

struct RefusedCase {
  const char* name;
  bool nullSrc, nullDst;
  int srcW, srcH, dstW, dstH, srcStride, dstStride;
};

const RefusedCase kRefused[] = {
    {"null_source", true, false, 10, 10, 20, 20, 10, 20},
    {"null_destination", false, true, 10, 10, 20, 20, 10, 20},
    {"zero_source_width", false, false, 0, 10, 20, 20, 10, 20},
    {"negative_source_height", false, false, 10, -1, 20, 20, 10, 20},
    {"zero_destination_height", false, false, 10, 10, 20, 0, 10, 20},
    {"negative_destination_width", false, false, 10, 10, -20, 20, 10, 20},
    {"equal_sizes_short_source_stride", false, false, 12, 6, 12, 6, 11, 12},
    {"equal_sizes_short_destination_stride", false, false, 12, 6, 12, 6, 12, 11},
    {"equal_sizes_short_negative_stride", false, false, 12, 6, 12, 6, -11, 12},
    {"resize_short_source_stride", false, false, 12, 6, 20, 9, 11, 20},
    {"resize_short_destination_stride", false, false, 12, 6, 20, 9, 12, 19},
    {"resize_short_negative_stride", false, false, 12, 6, 20, 9, 12, -19},
    {"small_resize_short_source_stride", false, false, 5, 4, 3, 3, 4, 3},
};

class BicubicFrontRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BicubicFrontRefuses, With769AndWritesNothing) {
  const RefusedCase& c = GetParam();
  const TestImage src = source(32, 32, 0, Pattern::Random, 1);
  TestImage dst(32, 32, 1);
  const int status = frontResize(c.nullSrc ? nullptr : src.row(12), c.nullDst ? nullptr : dst.row(12),
                                 c.srcW, c.srcH, c.dstW, c.dstH, c.srcStride, c.dstStride);
  EXPECT_EQ(status, SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(32 * 32, kGuard));
  EXPECT_TRUE(dst.outsideUntouched());
}

INSTANTIATE_TEST_SUITE_P(Cases, BicubicFrontRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A source stride shorter than its row, in place: the scratch copy of the
// overlapping source would need more bytes than height * stride.
TEST(BicubicFrontRefusesShortStrides, InPlaceShortSourceStride) {
  TestImage buf(64, 64, 1);
  buf.fill(9);
  EXPECT_EQ(frontResize(buf.data(), buf.data(), 40, 20, 60, 30, 30, 60), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(buf.pixels(), std::vector<uint8_t>(64 * 64, 9));
  EXPECT_TRUE(buf.outsideUntouched());
}

// ---- equal sizes ------------------------------------------------------------------

TEST(BicubicFrontEqualSizes, CopiesRowsExactly) {
  const TestImage src = source(13, 5, 17, Pattern::Random, 2);
  TestImage dst(13, 5, 1, 15);
  ASSERT_EQ(frontResize(src, dst), SDK_SUCCESS);
  EXPECT_TRUE(samePixels(dst, src));
  EXPECT_TRUE(dst.outsideUntouched());
}

TEST(BicubicFrontEqualSizes, SamePointerAndStrideWritesNothing) {
  TestImage img(9, 4, 1);
  img.fillRandom(3);
  const std::vector<uint8_t> before = img.pixels();
  ASSERT_EQ(frontResize(img.data(), img.data(), 9, 4, 9, 4, 9, 9), SDK_SUCCESS);
  EXPECT_EQ(img.pixels(), before);
  EXPECT_TRUE(img.outsideUntouched());
}

// In place with different strides: the rows move to the new stride, in the
// order that never overwrites a row before it has been moved.
TEST(BicubicFrontEqualSizes, InPlaceRestrideMovesRowsSafely) {
  constexpr int w = 10, h = 6;
  for (const auto& strides : {std::pair<int, int>{10, 16}, std::pair<int, int>{16, 11}}) {
    std::vector<unsigned char> buf(16 * h + 8, 0);
    const std::vector<unsigned char> rows = vrel_test::patternBytes(w * h, 1);
    for (int y = 0; y < h; ++y) std::memcpy(&buf[y * strides.first], &rows[y * w], w);
    ASSERT_EQ(frontResize(buf.data(), buf.data(), w, h, w, h, strides.first, strides.second),
              SDK_SUCCESS);
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(0, std::memcmp(&buf[y * strides.second], &rows[y * w], w))
          << "row " << y << " strides " << strides.first << "->" << strides.second;
    }
  }
}

// ---- strides --------------------------------------------------------------------

TEST(BicubicFrontStrides, ZeroStrideMeansPackedRows) {
  for (const SizePair s : {SizePair{20, 11, 9, 30}, SizePair{5, 6, 3, 9}}) {
    SCOPED_TRACE(testing::Message() << s);
    const TestImage src = source(s.srcW, s.srcH, 0, Pattern::Random, 4);
    TestImage packed(s.dstW, s.dstH, 1), zero(s.dstW, s.dstH, 1);
    ASSERT_EQ(frontResize(src, packed), SDK_SUCCESS);
    ASSERT_EQ(frontResize(src.data(), zero.data(), s.srcW, s.srcH, s.dstW, s.dstH, 0, 0),
              SDK_SUCCESS);
    EXPECT_TRUE(samePixels(zero, packed));
    EXPECT_TRUE(zero.outsideUntouched());
    EXPECT_TRUE(packed.outsideUntouched());
  }
}

// A negative stride s with pointer p names the rows from p + (H - 1) * s
// upwards in memory: whichever images have negative strides, the memory holds
// exactly what the positive form writes (so a caller walking rows from p sees
// the image upside down relative to an image with a positive stride).
TEST(BicubicFrontStrides, NegativeStridesAreBottomUpImages) {
  constexpr int sw = 18, sh = 12, dw = 11, dh = 25, ss = 21, ds = 14;
  const TestImage src = source(sw, sh, ss, Pattern::Random, 5);
  TestImage positive(dw, dh, 1, ds);
  ASSERT_EQ(frontResize(src, positive), SDK_SUCCESS);

  const unsigned char* srcTop = src.row(sh - 1);
  for (const auto& signs :
       {std::pair<int, int>{-1, -1}, std::pair<int, int>{-1, 1}, std::pair<int, int>{1, -1}}) {
    SCOPED_TRACE(testing::Message() << "signs " << signs.first << "," << signs.second);
    TestImage dst(dw, dh, 1, ds);
    unsigned char* dstTop = dst.row(dh - 1);
    ASSERT_EQ(
        frontResize(signs.first < 0 ? srcTop : src.data(), signs.second < 0 ? dstTop : dst.data(),
                    sw, sh, dw, dh, signs.first * ss, signs.second * ds),
        SDK_SUCCESS);
    EXPECT_TRUE(samePixels(dst, positive));
    EXPECT_TRUE(dst.outsideUntouched());
  }
}

// ---- overlap --------------------------------------------------------------------

// The pipeline's use: one plane resized in place in a buffer sized for the
// larger image, packed rows. The result equals the out-of-place resize.
TEST(BicubicFrontOverlap, InPlaceEqualsOutOfPlace) {
  const SizePair cases[] = {{40, 30, 64, 50}, {64, 50, 40, 30}, {6, 5, 13, 9},
                            {20, 20, 7, 31},  {9, 300, 12, 12}, {1, 8, 16, 16}};
  for (const SizePair& s : cases) {
    SCOPED_TRACE(testing::Message() << s);
    const TestImage src = source(s.srcW, s.srcH, 0, Pattern::Random, 6);
    TestImage expected(s.dstW, s.dstH, 1);
    ASSERT_EQ(frontResize(src, expected), SDK_SUCCESS);

    // One row of bytes holding the larger of the two packed images.
    TestImage buf(std::max(s.srcW * s.srcH, s.dstW * s.dstH), 1, 1);
    buf.fill(0);
    std::memcpy(buf.data(), src.data(), s.srcW * s.srcH);
    ASSERT_EQ(frontResize(buf.data(), buf.data(), s.srcW, s.srcH, s.dstW, s.dstH, 0, 0),
              SDK_SUCCESS);
    EXPECT_EQ(0, std::memcmp(buf.data(), expected.data(), s.dstW * s.dstH));
    EXPECT_TRUE(buf.outsideUntouched());
  }
}

// ---- body choice ------------------------------------------------------------------

// 10 -> 41 columns: entry 30 weighs source columns 5..8 with (-5, 104, 2031,
// -83) in the vector body and (-5, 105, 2031, -83) in the portable body. Rows
// of 0, ..., 255 at column 6, 60 at column 7 give 72 and 73 there.
TestImage dividingRows(int h) {
  TestImage src(10, h, 1, 0, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < 10; ++x) *src.pixel(x, y) = x == 6 ? 255 : x == 7 ? 60 : 0;
  }
  return src;
}

struct SwitchCase {
  int srcH, dstH;
  int expectedColumn30;  // 72: vector body, 73: portable body
};

const SwitchCase kSwitchCases[] = {
    {8, 8, 72}, {8, 9, 72}, {9, 8, 72}, {7, 7, 73}, {7, 8, 73}, {8, 7, 73}, {12, 3, 73},
};

TEST(BicubicFrontBodyChoice, AnySizeBelowEightTakesThePortableBody) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(testing::Message() << "10x" << c.srcH << " -> 41x" << c.dstH);
    const TestImage src = dividingRows(c.srcH);
    TestImage dst(41, c.dstH, 1);
    ASSERT_EQ(frontResize(src, dst), SDK_SUCCESS);
    for (int y = 0; y < c.dstH; ++y) ASSERT_EQ(*dst.pixel(30, y), c.expectedColumn30) << "row " << y;
  }
}

// Random images at the threshold: a 7 on any of the four sizes gives the
// portable body's bytes, all four at 8 or more the vector body's.
TEST(BicubicFrontBodyChoice, FrontOutputEqualsTheChosenBody) {
  const std::vector<SizePair> cases = {{10, 8, 41, 29}, {7, 9, 41, 29}, {10, 7, 41, 29},
                                       {10, 9, 7, 29},  {10, 9, 41, 7}, {8, 8, 9, 300}};
  const auto src = [](const SizePair& s) {
    return source(s.srcW, s.srcH, s.srcW + 3, Pattern::Random, 7);
  };
  const auto dst = [](const SizePair& s) { return TestImage(s.dstW, s.dstH, 1, s.dstW + 1); };
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [&](const SizePair& s) {
        TestImage got = dst(s);
        EXPECT_EQ(frontResize(src(s), got), SDK_SUCCESS) << s;
        return got;
      },
      [&](const SizePair& s) {
        TestImage want = dst(s);
        if (s.srcW >= 8 && s.srcH >= 8 && s.dstW >= 8 && s.dstH >= 8) {
          runVector(src(s), want);
        } else {
          runPortable(src(s), want);
        }
        return want;
      }));
}

TEST(BicubicFrontBodyChoice, ForcedGenericBodiesTakeThePortableBody) {
  const TestImage src = dividingRows(8);
  TestImage dst(41, 8, 1);
  {
    qel::core::ScopedGenericBodies forced;
    ASSERT_EQ(frontResize(src, dst), SDK_SUCCESS);
  }
  EXPECT_EQ(*dst.pixel(30, 0), 73);
  ASSERT_EQ(frontResize(src, dst), SDK_SUCCESS);
  EXPECT_EQ(*dst.pixel(30, 0), 72);
}

}  // namespace
