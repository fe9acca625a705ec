// Alpha fusion: the scalar-alpha and mask blends against the per-element rule,
// vector steps against the tail over widths around multiples of 16, in-place
// and bottom-up use, and the fronts' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "qel/neon/imgproc/alphaFusion.h"
#include "support/test_bytes.h"

namespace {

using qel::neon::imgproc::alphaFusion_v01;
namespace impl = qel::neon::imgproc::internal_alphaFusion_v01;

using vrel_test::kGuard;
using vrel_test::noise;

uint8_t blend(int a, uint8_t s1, uint8_t s2) {
  return static_cast<uint8_t>((a * s1 + (128 - a) * s2 + 64) >> 7);
}

int fuseScalar(const uint8_t* s1, const uint8_t* s2, float alpha, uint8_t* dst, int w, int h,
               int st1, int st2, int std) {
  return alphaFusion_v01<unsigned char, unsigned char, float, 0>(s1, s2, alpha, dst, w, h, st1, st2,
                                                                 std);
}

int fuseMask(const uint8_t* s1, const uint8_t* s2, const uint8_t* m, uint8_t* dst, int w, int h,
             int st1, int st2, int stm, int std) {
  return alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
      s1, s2, m, dst, w, h, st1, st2, stm, std);
}

TEST(AlphaFusionScalar, Examples) {
  const uint8_t s1[1] = {255};
  const uint8_t s2[1] = {0};
  uint8_t d[1] = {0};
  ASSERT_EQ(fuseScalar(s1, s2, 0.5f, d, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(d[0], 128);
  EXPECT_EQ(impl::weightFromAlpha(1.0f), 128);
  EXPECT_EQ(impl::weightFromAlpha(0.5f), 64);
  EXPECT_EQ(impl::weightFromAlpha(0.999f), 127);
}

TEST(AlphaFusionScalar, EndpointsCopyOneSource) {
  const int w = 37, h = 3;
  const std::vector<uint8_t> a = noise(w * h, 1), b = noise(w * h, 2);
  std::vector<uint8_t> d(w * h);
  ASSERT_EQ(fuseScalar(a.data(), b.data(), 1.0f, d.data(), w, h, 0, 0, 0), 0);
  EXPECT_EQ(d, a);
  ASSERT_EQ(fuseScalar(a.data(), b.data(), 0.0f, d.data(), w, h, 0, 0, 0), 0);
  EXPECT_EQ(d, b);
}

// Every width from 1 to 70 with padded strides: vector steps and the tail
// follow the same rule, and the padding after each row is not written.
TEST(AlphaFusionScalar, MatchesRuleOverWidths) {
  for (float alpha : {0.0f, 0.3f, 0.5f, 0.999f, 1.0f}) {
    const int a = static_cast<int>(alpha * 128.0f);
    for (int w = 1; w <= 70; ++w) {
      const int h = 3, st1 = w + 3, st2 = w + 7, std = w + 5;
      const std::vector<uint8_t> s1 = noise(st1 * h, w), s2 = noise(st2 * h, w + 100);
      std::vector<uint8_t> got(std * h, kGuard);
      std::vector<uint8_t> want = got;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) want[y * std + x] = blend(a, s1[y * st1 + x], s2[y * st2 + x]);
      }
      ASSERT_EQ(fuseScalar(s1.data(), s2.data(), alpha, got.data(), w, h, st1, st2, std), 0);
      ASSERT_EQ(got, want) << "alpha " << alpha << " width " << w;
    }
  }
}

TEST(AlphaFusionScalar, InPlaceMatchesSeparateDestination) {
  const int w = 53, h = 4, stride = 60;
  std::vector<uint8_t> s1 = noise(stride * h, 3);
  const std::vector<uint8_t> s2 = noise(w * h, 4);
  std::vector<uint8_t> separate = s1;
  ASSERT_EQ(fuseScalar(s1.data(), s2.data(), 0.7f, separate.data(), w, h, stride, w, stride), 0);
  ASSERT_EQ(fuseScalar(s1.data(), s2.data(), 0.7f, s1.data(), w, h, stride, w, stride), 0);
  EXPECT_EQ(s1, separate);
}

// A destination given by its last row and a negative stride is written from
// its lowest row up: the memory equals that of the positive form.
TEST(AlphaFusionScalar, NegativeDestinationStrideWritesBottomUp) {
  const int w = 20, h = 5;
  const std::vector<uint8_t> s1 = noise(w * h, 5), s2 = noise(w * h, 6);
  std::vector<uint8_t> topDown(w * h), bottomUp(w * h);
  ASSERT_EQ(fuseScalar(s1.data(), s2.data(), 0.25f, topDown.data(), w, h, w, w, w), 0);
  ASSERT_EQ(fuseScalar(s1.data(), s2.data(), 0.25f, bottomUp.data() + (h - 1) * w, w, h, w, w, -w),
            0);
  EXPECT_EQ(bottomUp, topDown);
}

TEST(AlphaFusionScalar, Refusals) {
  const std::vector<uint8_t> s1 = noise(16, 7), s2 = noise(16, 8);
  std::vector<uint8_t> d(16, kGuard);
  const std::vector<uint8_t> before = d;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 1.0001f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), -0.0001f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), nan, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(nullptr, s2.data(), 0.5f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), nullptr, 0.5f, d.data(), 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 0.5f, nullptr, 4, 4, 0, 0, 0), 769);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 0.5f, d.data(), 0, 4, 0, 0, 0), 0);
  EXPECT_EQ(fuseScalar(s1.data(), s2.data(), 0.5f, d.data(), 4, -1, 0, 0, -4), 0);
  EXPECT_EQ(d, before);
}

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
  std::vector<uint8_t> s1(4 * w, 200), s2(4 * w, 100), mask(w, 128), d(4 * w, 0);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(d, std::vector<uint8_t>(4 * w, 150));
  std::fill(mask.begin(), mask.end(), 255);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(d, s1);
  std::fill(mask.begin(), mask.end(), 0);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(d, s2);
}

// Every mask value lands on vector pixels and on tail pixels across the rows.
TEST(AlphaFusionMask, MatchesRuleOverWidthsAndAllMaskValues) {
  for (int w : {1, 2, 15, 16, 17, 31, 32, 33, 47, 100, 271}) {
    const int h = 6, st1 = 4 * w + 4, st2 = 4 * w + 12, stm = w + 3, std = 4 * w + 8;
    const std::vector<uint8_t> s1 = noise(st1 * h, w), s2 = noise(st2 * h, w + 50);
    std::vector<uint8_t> mask(stm * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) mask[y * stm + x] = static_cast<uint8_t>((x * 37 + y * 91) & 255);
    }
    std::vector<uint8_t> got(std * h, kGuard);
    std::vector<uint8_t> want = got;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int a = 128 * mask[y * stm + x] / 255;
        for (int c = 0; c < 4; ++c) {
          want[y * std + 4 * x + c] = blend(a, s1[y * st1 + 4 * x + c], s2[y * st2 + 4 * x + c]);
        }
      }
    }
    ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), got.data(), w, h, st1, st2, stm, std), 0);
    ASSERT_EQ(got, want) << "width " << w;
  }
}

TEST(AlphaFusionMask, InPlaceAndBottomUpMatchTheSeparateTopDownResult) {
  const int w = 35, h = 4, stride = 4 * w;
  std::vector<uint8_t> s1 = noise(stride * h, 9);
  const std::vector<uint8_t> s2 = noise(stride * h, 10), mask = noise(w * h, 11);
  std::vector<uint8_t> separate(stride * h);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), separate.data(), w, h, 0, 0, 0, 0), 0);

  std::vector<uint8_t> bottomUp(stride * h);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), bottomUp.data() + (h - 1) * stride, w, h, 0,
                     0, 0, -stride),
            0);
  EXPECT_EQ(bottomUp, separate);
  ASSERT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), s1.data(), w, h, 0, 0, 0, 0), 0);
  EXPECT_EQ(s1, separate);
}

TEST(AlphaFusionMask, Refusals) {
  const int w = 20, h = 2;
  const std::vector<uint8_t> s1 = noise(4 * w * h, 12), s2 = noise(4 * w * h, 13);
  const std::vector<uint8_t> mask = noise(w * h, 14);
  std::vector<uint8_t> d(4 * w * h, kGuard);
  const std::vector<uint8_t> before = d;
  EXPECT_EQ(fuseMask(nullptr, s2.data(), mask.data(), d.data(), w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), nullptr, mask.data(), d.data(), w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), nullptr, d.data(), w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), nullptr, w, h, 0, 0, 0, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, h, 0, 0, w - 1, 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data() + w, d.data(), w, h, 0, 0, -(w - 1), 0), 769);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), 0, h, 0, 0, 0, 0), 0);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), -3, h, 0, 0, 0, 0), 0);
  EXPECT_EQ(fuseMask(s1.data(), s2.data(), mask.data(), d.data(), w, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(d, before);
}

}  // namespace
