// Alpha fusion: the scalar-alpha and mask blends against the per-element rule,
// vector steps against the tail over widths around multiples of 16, in-place
// and bottom-up use, and the fronts' refusals.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

#include "qel/neon/imgproc/alphaFusion.h"
#include "support/body_parity.h"

namespace {

using qel::neon::imgproc::alphaFusion_v01;
namespace impl = qel::neon::imgproc::internal_alphaFusion_v01;

using vrel_test::samePixels;
using vrel_test::TestImage;

// The weights a and 128 - a sum to 128, so the shift by 7 divides by their total, and the added 64
// rounds to nearest instead of down. With a in 0..128 the sum is at most 128 * 255 + 64 = 32704,
// which shifts to 255, so the cast never cuts off a bit.
uint8_t blend(int a, uint8_t s1, uint8_t s2) {
  return static_cast<uint8_t>((a * s1 + (128 - a) * s2 + 64) >> 7);
}

// Fixes the template arguments in one place. Strides are in bytes and come in the order first
// source, second source, destination; 0 stands for a packed row.
int fuseScalar(const uint8_t* s1, const uint8_t* s2, float alpha, uint8_t* dst, int w, int h,
               int st1, int st2, int std) {
  return alphaFusion_v01<unsigned char, unsigned char, float, 0>(s1, s2, alpha, dst, w, h, st1, st2,
                                                                 std);
}

// The mask variant: 4-channel images with a 1-channel mask. The mask stride sits between the
// source strides and the destination stride.
int fuseMask(const uint8_t* s1, const uint8_t* s2, const uint8_t* m, uint8_t* dst, int w, int h,
             int st1, int st2, int stm, int std) {
  return alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
      s1, s2, m, dst, w, h, st1, st2, stm, std);
}

// The size comes from the destination alone, so both sources must be at least that large. The
// images' own strides are passed, which lets the tests below pad each image differently.
int fuseScalar(const TestImage& s1, const TestImage& s2, float alpha, TestImage& dst) {
  return fuseScalar(s1.data(), s2.data(), alpha, dst.data(), dst.width(), dst.height(), s1.stride(),
                    s2.stride(), dst.stride());
}

int fuseMask(const TestImage& s1, const TestImage& s2, const TestImage& m, TestImage& dst) {
  return fuseMask(s1.data(), s2.data(), m.data(), dst.data(), dst.width(), dst.height(),
                  s1.stride(), s2.stride(), m.stride(), dst.stride());
}

TEST(AlphaFusionScalar, Examples) {
  const uint8_t s1[1] = {255};
  const uint8_t s2[1] = {0};
  uint8_t d[1] = {0};
  // Alpha 0.5 gives weight 64, and (64 * 255 + 64) >> 7 = 16384 >> 7 = 128. Without the rounding
  // term the result would be 127.
  ASSERT_EQ(fuseScalar(s1, s2, 0.5f, d, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(d[0], 128);
  EXPECT_EQ(impl::weightFromAlpha(1.0f), 128);
  EXPECT_EQ(impl::weightFromAlpha(0.5f), 64);
  // 0.999 * 128 is 127.87 and is truncated, not rounded, so an alpha just below 1 still lets a
  // little of the second source through.
  EXPECT_EQ(impl::weightFromAlpha(0.999f), 127);
}

TEST(AlphaFusionScalar, EndpointsCopyOneSource) {
  const int w = 37, h = 3;
  const TestImage a = TestImage::tight(w, h, 1, 1), b = TestImage::tight(w, h, 1, 2);
  TestImage d(w, h, 1);
  // At weight 128 the second source is multiplied by 0 and (128 * s + 64) >> 7 gives back s, so
  // the copy is exact. Width 37 is two steps of 16 and a tail of 5, which puts both paths under
  // the check.
  ASSERT_EQ(fuseScalar(a.data(), b.data(), 1.0f, d.data(), w, h, 0, 0, 0), 0);
  EXPECT_TRUE(samePixels(d, a));
  ASSERT_EQ(fuseScalar(a.data(), b.data(), 0.0f, d.data(), w, h, 0, 0, 0), 0);
  EXPECT_TRUE(samePixels(d, b));
  EXPECT_TRUE(d.outsideUntouched());
}

struct ScalarCase {
  float alpha;
  int w;
};

// Lets a failing case name its alpha and width through the << c in the expectations below.
std::ostream& operator<<(std::ostream& os, const ScalarCase& c) {
  return os << "alpha " << c.alpha << " width " << c.w;
}

// Every width from 1 to 70 with padded strides: vector steps and the tail
// follow the same rule, and the padding after each row is not written.
TEST(AlphaFusionScalar, MatchesRuleOverWidths) {
  constexpr int h = 3;
  std::vector<ScalarCase> cases;
  for (float alpha : {0.0f, 0.3f, 0.5f, 0.999f, 1.0f}) {
    for (int w = 1; w <= 70; ++w) cases.push_back({alpha, w});
  }
  // The three images use strides of w + 3, w + 7 and w + 5, so a body that steps one image by
  // another's stride reads or writes the wrong rows.
  const auto s1 = [](const ScalarCase& c) { return TestImage::tight(c.w, h, 1, c.w, c.w + 3); };
  const auto s2 = [](const ScalarCase& c) {
    return TestImage::tight(c.w, h, 1, c.w + 100, c.w + 7);
  };
  const auto dst = [](const ScalarCase& c) { return TestImage(c.w, h, 1, c.w + 5); };
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [&](const ScalarCase& c) {
        TestImage got = dst(c);
        EXPECT_EQ(fuseScalar(s1(c), s2(c), c.alpha, got), 0) << c;
        return got;
      },
      [&](const ScalarCase& c) {
        // The expected weight is worked out here instead of by calling weightFromAlpha, so an
        // error in that function cannot hide on both sides. Alpha 0.3 gives 38.4 and so 38.
        const int a = static_cast<int>(c.alpha * 128.0f);
        const TestImage first = s1(c), second = s2(c);
        TestImage want = dst(c);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < c.w; ++x) {
            *want.pixel(x, y) = blend(a, *first.pixel(x, y), *second.pixel(x, y));
          }
        }
        return want;
      }));
}

TEST(AlphaFusionScalar, InPlaceMatchesSeparateDestination) {
  const int w = 53, h = 4, stride = 60;
  TestImage s1(w, h, 1, stride);
  s1.fillRandom(3);
  const TestImage s2 = TestImage::tight(w, h, 1, 4);
  // The copy supplies a destination of the same size and stride 60; its pixels are all overwritten
  // by the first call.
  TestImage separate = s1;
  // This call has to come first: the in-place call after it replaces the pixels of s1 that both
  // results are computed from.
  ASSERT_EQ(fuseScalar(s1, s2, 0.7f, separate), 0);
  ASSERT_EQ(fuseScalar(s1, s2, 0.7f, s1), 0);
  EXPECT_TRUE(samePixels(s1, separate));
  EXPECT_TRUE(s1.outsideUntouched());
  EXPECT_TRUE(separate.outsideUntouched());
}

// A destination given by its last row and a negative stride is written from
// its lowest row up: the memory equals that of the positive form.
TEST(AlphaFusionScalar, NegativeDestinationStrideWritesBottomUp) {
  const int w = 20, h = 5;
  const TestImage s1 = TestImage::tight(w, h, 1, 5), s2 = TestImage::tight(w, h, 1, 6);
  TestImage topDown(w, h, 1), bottomUp(w, h, 1);
  ASSERT_EQ(fuseScalar(s1, s2, 0.25f, topDown), 0);
  // The pointer names row 4 and the stride is -20, so four steps lead back to row 0 of the buffer.
  // The sources are given top down, so their row y still lands in memory row y and the picture is
  // not flipped.
  ASSERT_EQ(fuseScalar(s1.data(), s2.data(), 0.25f, bottomUp.row(h - 1), w, h, w, w, -w), 0);
  EXPECT_TRUE(samePixels(bottomUp, topDown));
  EXPECT_TRUE(bottomUp.outsideUntouched());
}

TEST(AlphaFusionScalar, Refusals) {
  const TestImage s1 = TestImage::tight(4, 4, 1, 7), s2 = TestImage::tight(4, 4, 1, 8);
  TestImage d(4, 4, 1);
  const std::vector<uint8_t> before = d.pixels();
  // NaN compares false with everything, so a range test written as alpha < 0 or alpha > 1 would
  // let it through. It has to be refused like the values just outside the range.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 1.0001f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), -0.0001f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), nan, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(nullptr, s2.data(), 0.5f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), nullptr, 0.5f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 0.5f, nullptr, 4, 4, 0, 0, 0), 769);
  // An empty or negative size is not an error: the call returns 0 and writes nothing, unlike the
  // null pointers and bad alphas above, which return 769.
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 0.5f, d.data(), 0, 4, 0, 0, 0), 0);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 0.5f, d.data(), 4, -1, 0, 0, -4), 0);
  EXPECT_EQ(d.pixels(), before);
  EXPECT_TRUE(d.outsideUntouched());
}

// The vector steps and the tail reach the mask weight by different routes, so every byte value is
// tried on both. Mask 128 gives 16384 / 255 = 64 and mask 254 gives 127; only 255 reaches the full
// 128. A route that fell slightly short at 255 would floor to 127 and no longer copy the first
// source exactly.
TEST(AlphaFusionMask, WeightIsFloorOf128mOver255OnBothPaths) {
  for (int m = 0; m < 256; ++m) {
    const auto byte = static_cast<uint8_t>(m);
    EXPECT_EQ(impl::maskWeightTail(byte), 128 * m / 255) << m;
    EXPECT_EQ(impl::maskWeightFromUnit(impl::maskUnit(byte)), 128 * m / 255) << m;
  }
}

TEST(AlphaFusionMask, Examples) {
  // 17 pixels: sixteen in one vector step, one in the tail, all with mask 128.
  const int w = 17;
  TestImage s1(w, 1, 4), s2(w, 1, 4), mask(w, 1, 1), d(w, 1, 4);
  s1.fill(200);
  s2.fill(100);
  mask.fill(128);
  d.fill(0);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 1, 0, 0, 0, 0), 0);
  // Mask 128 becomes weight 64, so each byte is (64 * 200 + 64 * 100 + 64) >> 7 = 19264 >> 7 =
  // 150. Pixel 17, done by the tail, must agree with the sixteen before it.
  EXPECT_EQ(d.pixels(), std::vector<uint8_t>(4 * w, 150));
  mask.fill(255);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 1, 0, 0, 0, 0), 0);
  EXPECT_TRUE(samePixels(d, s1));
  mask.fill(0);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 1, 0, 0, 0, 0), 0);
  EXPECT_TRUE(samePixels(d, s2));
  EXPECT_TRUE(d.outsideUntouched());
}

struct MaskCase {
  int w;
};

std::ostream& operator<<(std::ostream& os, const MaskCase& c) { return os << "width " << c.w; }

// Every mask value lands on vector pixels and on tail pixels across the rows.
TEST(AlphaFusionMask, MatchesRuleOverWidthsAndAllMaskValues) {
  constexpr int h = 6;
  // The widths sit on and next to multiples of 16, from a lone tail pixel up to 271, which is
  // sixteen full steps and a tail of 15.
  const std::vector<MaskCase> cases = {{1}, {2}, {15}, {16}, {17}, {31}, {32}, {33}, {47}, {100}, {271}};
  const auto s1 = [](const MaskCase& c) { return TestImage::tight(c.w, h, 4, c.w, 4 * c.w + 4); };
  const auto s2 = [](const MaskCase& c) {
    return TestImage::tight(c.w, h, 4, c.w + 50, 4 * c.w + 12);
  };
  const auto mask = [](const MaskCase& c) {
    TestImage m(c.w, h, 1, c.w + 3, 0);
    for (int y = 0; y < h; ++y) {
      // 37 is odd, so any 256 neighbouring pixels of a row take each mask value exactly once;
      // width 271 therefore shows all of them to the vector steps in every row. The y term shifts
      // the sequence so that the tail meets other values on each row.
      for (int x = 0; x < c.w; ++x) *m.pixel(x, y) = static_cast<uint8_t>((x * 37 + y * 91) & 255);
    }
    return m;
  };
  const auto dst = [](const MaskCase& c) { return TestImage(c.w, h, 4, 4 * c.w + 8); };
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [&](const MaskCase& c) {
        TestImage got = dst(c);
        EXPECT_EQ(fuseMask(s1(c), s2(c), mask(c), got), 0) << c;
        return got;
      },
      [&](const MaskCase& c) {
        const TestImage first = s1(c), second = s2(c), m = mask(c);
        TestImage want = dst(c);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < c.w; ++x) {
            // The product is formed before the integer division, which gives the floor; dividing
            // first would leave 0 for every mask below 255. The one weight then applies to all
            // four channels, the fourth included.
            const int a = 128 * *m.pixel(x, y) / 255;
            for (int ch = 0; ch < 4; ++ch) {
              want.pixel(x, y)[ch] = blend(a, first.pixel(x, y)[ch], second.pixel(x, y)[ch]);
            }
          }
        }
        return want;
      }));
}

TEST(AlphaFusionMask, InPlaceAndBottomUpMatchTheSeparateTopDownResult) {
  const int w = 35, h = 4, stride = 4 * w;
  TestImage s1(w, h, 4);
  s1.fillRandom(9);
  const TestImage s2 = TestImage::tight(w, h, 4, 10), mask = TestImage::tight(w, h, 1, 11);
  TestImage separate(w, h, 4);
  // The reference result is taken while s1 is still intact. The in-place call comes last because
  // it overwrites s1, which the bottom-up call also reads.
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), separate.data(), w, h, 0, 0, 0, 0), 0);

  TestImage bottomUp(w, h, 4);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), bottomUp.row(h - 1), w, h, 0, 0, 0, -stride),
            0);
  EXPECT_TRUE(samePixels(bottomUp, separate));
  EXPECT_TRUE(bottomUp.outsideUntouched());
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), s1.data(), w, h, 0, 0, 0, 0), 0);
  EXPECT_TRUE(samePixels(s1, separate));
  EXPECT_TRUE(s1.outsideUntouched());
}

TEST(AlphaFusionMask, Refusals) {
  const int w = 20, h = 2;
  const TestImage s1 = TestImage::tight(w, h, 4, 12), s2 = TestImage::tight(w, h, 4, 13);
  const TestImage mask = TestImage::tight(w, h, 1, 14);
  TestImage d(w, h, 4);
  const std::vector<uint8_t> before = d.pixels();
  EXPECT_EQ(fuseMask(nullptr, s2.data(), mask.data(), d.data(), w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), nullptr, mask.data(), d.data(), w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), nullptr, d.data(), w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), nullptr, w, h, 0, 0, 0, 0), 769);
  // A mask row holds 20 bytes, so a stride of 19 would make rows overlap and is refused. The next
  // line does the same with -19, starting from the last row, so that only the stride's length is
  // at fault.
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, h, 0, 0, w - 1, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.row(1), d.data(), w, h, 0, 0, -(w - 1), 0), 769);
  // A bottom-up second source so tall that its lowest row would lie below address 0.
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), 1516236730, 2019627520, INT_MAX,
                     -2058156746, -1174063355, INT_MAX),
            769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), 0, h, 0, 0, 0, 0), 0);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), -3, h, 0, 0, 0, 0), 0);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 0, 0, 0, 0, 0), 0);
  // One comparison after all the calls is enough, since any write by a refused or empty call would
  // remain visible here.
  EXPECT_EQ(d.pixels(), before);
  EXPECT_TRUE(d.outsideUntouched());
}

}  // namespace
