// One-channel box filter: every radius body (3 x 3, 5 x 5, running sums, and
// the direct body for small images) against the window rule, vector steps
// against per-pixel ends over widths around multiples of 8 and 16, the
// pipeline's double radius-7 pass, strides and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <tuple>
#include <vector>

#include "qel/core/dispatch_control.h"
#include "qel/extension/neon/boxFilter.h"
#include "reflect_index.h"
#include "support/body_parity.h"

namespace {

using qel::BorderType;
namespace common = qel_extension::neon::internal_boxFilter_v00;

using box_test::reflect;
using vrel_test::samePixels;
using vrel_test::TestImage;

// Fixes the template arguments so that the tests vary run-time values alone; the result is the
// filter's status, 0 on success.
int boxFilter(const uint8_t* src, uint8_t* dst, int w, int h, int srcStride, int dstStride,
              int radius, int reserved = 0) {
  return qel_extension::neon::boxFilter_v00<unsigned char, BorderType::REFLECT_101, true>(
      src, dst, w, h, srcStride, dstStride, radius, reserved);
}

// The size comes from the source alone, so the destination must be at least as large.
int boxFilter(const TestImage& src, TestImage& dst, int radius) {
  return boxFilter(src.data(), dst.data(), src.width(), src.height(), src.stride(), dst.stride(),
                   radius);
}

// The window rule, summed pixel by pixel, written into `dst`.
void referenceFilter(const TestImage& src, int r, TestImage& dst) {
  const int w = src.width(), h = src.height();
  const int k = 2 * r + 1;
  // The mean is the sum times this float reciprocal plus 0.5, fused and truncated: for r 1 a sum
  // of 14 gives 1.556 + 0.5 = 2.056, stored as 2.
  const float reciprocal = 1.0f / static_cast<float>(k * k);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int s = 0;
      for (int dy = -r; dy <= r; ++dy) {
        // Images narrower than the window can reflect twice: with r 3 and w 3, index -3 becomes 3,
        // then 1.
        for (int dx = -r; dx <= r; ++dx) s += *src.pixel(reflect(x + dx, w), reflect(y + dy, h));
      }
      *dst.pixel(x, y) = static_cast<uint8_t>(std::fmaf(static_cast<float>(s), reciprocal, 0.5f));
    }
  }
}

// One filter call: radius and image size.
struct GrayCase {
  int r, w, h;
};

std::ostream& operator<<(std::ostream& os, const GrayCase& c) {
  return os << "r " << c.r << " " << c.w << "x" << c.h;
}

TEST(BoxFilterGray, ReciprocalConstants) {
  uint32_t bits3 = 0, bits5 = 0;
  // Copying the bytes reads the float's bit pattern without breaking the aliasing rules, and pins
  // the constant to the last bit.
  std::memcpy(&bits3, &common::kReciprocal3x3, 4);
  std::memcpy(&bits5, &common::kReciprocal5x5, 4);
  EXPECT_EQ(bits3, 0x3DE38E39u);
  EXPECT_EQ(bits5, 0x3D23D70Au);
  // Exact float equality: the constants must be the very values the helper computes for radii 1
  // and 2.
  EXPECT_EQ(common::kReciprocal3x3, common::windowReciprocal(1));
  EXPECT_EQ(common::kReciprocal5x5, common::windowReciprocal(2));
}

TEST(BoxFilterGray, VectorNormalizationMatchesScalar) {
  for (int r : {1, 2, 3, 7, 127}) {
    const int k = 2 * r + 1;
    const float reciprocal = common::windowReciprocal(r);
    // For r 127 this is 255 * 255 * 255 = 16581375, below 2^24, so each sum converts to float
    // exactly.
    const int maxSum = k * k * 255;
    // Up to r 7 (at most 57375) every sum is tried; for r 127 every 997th, to keep the loop short.
    const int step = r > 7 ? 997 : 1;
    for (int s = 0; s <= maxSum; s += 8 * step) {
      int32_t sums[8];
      for (int i = 0; i < 8; ++i) sums[i] = std::min(maxSum, s + i * step);
      uint8_t out[8];
      // The low four sums go in the first vector, so out[i] belongs to sums[i]. Vector and scalar
      // results must agree, or a pixel's value would depend on which of them handled it.
      vst1_u8(out, common::normalizeEight(vld1q_s32(sums), vld1q_s32(sums + 4), reciprocal));
      for (int i = 0; i < 8; ++i) ASSERT_EQ(out[i], common::normalizeSum(sums[i], reciprocal)) << sums[i];
    }
  }
}

// (radius, generic body forced)
class BoxFilterGraySweep : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(BoxFilterGraySweep, MatchesWindowRuleAndLeavesPaddingAlone) {
  const auto [r, generic] = GetParam();
  // Must be a named local: the setting has to last through the filter calls below, until the test
  // returns.
  const qel::core::ScopedGenericBodies forced(generic);
  const int k = 2 * r + 1;
  // Widths start at r, the smallest accepted size; r and 2 * r are narrower than the window.
  // Repeats, such as r + 1 and 2 * r for r 1, are harmless.
  const std::vector<int> widths = {r, r + 1, 2 * r, k, k + 1, 15, 16, 17, 23, 24, 25, 33, k + 16, k + 17};
  const std::vector<int> heights = {r, 2 * r, k, k + 2, 19};
  std::vector<GrayCase> cases;
  for (int w : widths) {
    for (int h : heights) cases.push_back({r, w, h});
  }
  // The seed depends on the case alone, so the filter and the reference read equal pixels. Source
  // and destination strides differ (w + 3 and w + 6), so mixing them up would shift rows.
  const auto src = [](const GrayCase& c) {
    return TestImage::tight(c.w, c.h, 1, c.w * 131 + c.h * 7 + c.r, c.w + 3);
  };
  const auto dst = [](const GrayCase& c) { return TestImage(c.w, c.h, 1, c.w + 6); };
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [&](const GrayCase& c) {
        TestImage got = dst(c);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a lambda that
        // returns a value.
        EXPECT_EQ(boxFilter(src(c), got, c.r), 0) << c;
        return got;
      },
      [&](const GrayCase& c) {
        TestImage want = dst(c);
        referenceFilter(src(c), c.r, want);
        return want;
      }));
}

INSTANTIATE_TEST_SUITE_P(Radii, BoxFilterGraySweep,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 7, 12), ::testing::Bool()));

// Large radii against the generic body (the direct one, itself checked
// against the rule above).
TEST(BoxFilterGray, LargeRadiiMatchDirectBody) {
  // The sizes sit at the limits: 201 and 121 equal the window side for r 100 and 60, and height
  // 127 equals its radius.
  const std::vector<GrayCase> cases = {
      {100, 201, 201}, {127, 260, 256}, {127, 300, 127}, {60, 121, 130}};
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [](const GrayCase& c) {
    const TestImage src = TestImage::tight(c.w, c.h, 1, c.r + c.w);
    TestImage dst(c.w, c.h, 1);
    EXPECT_EQ(boxFilter(src.data(), dst.data(), c.w, c.h, 0, 0, c.r), 0) << c;
    return dst;
  }));
}

TEST(BoxFilterGray, ConstantImageStaysForEveryRadius) {
  for (int r : {1, 2, 3, 7, 31, 64, 127}) {
    for (uint8_t v : {uint8_t{0}, uint8_t{1}, uint8_t{128}, uint8_t{255}}) {
      SCOPED_TRACE(testing::Message() << "r " << r << " value " << int(v));
      // Just above the window side 2r + 1: three columns and one row more.
      const int w = 2 * r + 4, h = 2 * r + 2;
      TestImage src(w, h, 1), dst(w, h, 1);
      src.fill(v);
      // The XOR never yields v itself, so a pixel left unwritten shows up as a difference.
      dst.fill(static_cast<uint8_t>(v ^ 0x5A));
      ASSERT_EQ(boxFilter(src, dst, r), 0);
      ASSERT_TRUE(samePixels(dst, src));
    }
  }
}

TEST(BoxFilterGray, PipelineMaskSofteningTwiceThroughTemporary) {
  const int n = 256, r = 7;
  TestImage mask(n, n, 1);
  mask.fillRandom(99);
  TestImage want(n, n, 1), tmp(n, n, 1), tmpWant(n, n, 1);
  // Both expected passes must be made first, since the second filter call overwrites mask, the
  // original input.
  common::boxFilterDirect(mask.data(), tmpWant.data(), n, n, n, n, r);
  common::boxFilterDirect(tmpWant.data(), want.data(), n, n, n, n, r);
  ASSERT_EQ(boxFilter(mask, tmp, r), 0);
  ASSERT_EQ(boxFilter(tmp, mask, r), 0);
  EXPECT_TRUE(samePixels(tmp, tmpWant));
  EXPECT_TRUE(samePixels(mask, want));
  EXPECT_TRUE(tmp.outsideUntouched());
  EXPECT_TRUE(mask.outsideUntouched());
}

TEST(BoxFilterGray, ZeroNegativeStridesAndReservedValue) {
  const int w = 41, h = 17, r = 3;
  const TestImage src = TestImage::tight(w, h, 1, 5);
  TestImage packed(w, h, 1), bottomUp(w, h, 1), reserved(w, h, 1);
  ASSERT_EQ(boxFilter(src.data(), packed.data(), w, h, 0, 0, r), 0);
  // Starting at the last row with negative strides flips both images. The window and its border
  // are symmetric, so the result must equal the top-down one.
  ASSERT_EQ(boxFilter(src.row(h - 1), bottomUp.row(h - 1), w, h, -w, -w, r), 0);
  EXPECT_TRUE(samePixels(bottomUp, packed));
  EXPECT_TRUE(bottomUp.outsideUntouched());
  // Explicit strides of w must act like zero strides, and the reserved value must not change the
  // output.
  ASSERT_EQ(boxFilter(src.data(), reserved.data(), w, h, w, w, r, -12345), 0);
  EXPECT_TRUE(samePixels(reserved, packed));
}

struct Refusal {
  const char* name;
  bool nullSrc, nullDst;
  int w, h, radius;
  int expected;
};

class BoxFilterGrayRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BoxFilterGrayRefusal, WritesNothing) {
  const Refusal& c = GetParam();
  // The buffers cover the largest size listed, 200 x 200, whatever size a case passes.
  const TestImage src = TestImage::tight(200, 200, 1, 6);
  TestImage dst(200, 200, 1);
  const std::vector<uint8_t> before = dst.pixels();
  EXPECT_EQ(boxFilter(c.nullSrc ? nullptr : src.data(), c.nullDst ? nullptr : dst.data(), c.w, c.h, 0,
                      0, c.radius),
            c.expected);
  EXPECT_EQ(dst.pixels(), before);
  EXPECT_TRUE(dst.outsideUntouched());
}

// Radius 128 gives 1536 on a 200 x 200 image, but 769 on 100 x 100, where the image is also
// smaller than the radius: the size refusal takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Front, BoxFilterGrayRefusal,
    ::testing::Values(Refusal{"NullSource", true, false, 20, 20, 3, 769},
                      Refusal{"NullDestination", false, true, 20, 20, 3, 769},
                      Refusal{"RadiusZero", false, false, 20, 20, 0, 769},
                      Refusal{"RadiusNegative", false, false, 20, 20, -2, 769},
                      Refusal{"WidthBelowRadius", false, false, 4, 20, 5, 769},
                      Refusal{"HeightBelowRadius", false, false, 20, 4, 5, 769},
                      Refusal{"Radius128", false, false, 200, 200, 128, 1536},
                      Refusal{"Radius128OnSmallImage", false, false, 100, 100, 128, 769}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
