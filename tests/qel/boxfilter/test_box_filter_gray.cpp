// One-channel box filter: every radius body (3 x 3, 5 x 5, running sums, and
// the direct body for small images) against the window rule, vector steps
// against per-pixel ends over widths around multiples of 8 and 16, the
// pipeline's double radius-7 pass, strides and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "qel/core/dispatch_control.h"
#include "qel/extension/neon/boxFilter.h"
#include "reflect_index.h"
#include "support/test_bytes.h"

namespace {

using qel::BorderType;
namespace common = qel_extension::neon::internal_boxFilter_v00;

using vrel_test::kGuard;
using vrel_test::noise;
using box_test::reflect;

int boxFilter(const uint8_t* src, uint8_t* dst, int w, int h, int srcStride, int dstStride,
              int radius, int reserved = 0) {
  return qel_extension::neon::boxFilter_v00<unsigned char, BorderType::REFLECT_101, true>(
      src, dst, w, h, srcStride, dstStride, radius, reserved);
}

// The window rule, summed pixel by pixel.
std::vector<uint8_t> referenceFilter(const std::vector<uint8_t>& src, int w, int h, int stride,
                                     int r, int dstStride, std::vector<uint8_t> dst) {
  const int k = 2 * r + 1;
  const float reciprocal = 1.0f / static_cast<float>(k * k);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int s = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) s += src[reflect(y + dy, h) * stride + reflect(x + dx, w)];
      }
      dst[y * dstStride + x] = static_cast<uint8_t>(std::fmaf(static_cast<float>(s), reciprocal, 0.5f));
    }
  }
  return dst;
}

TEST(BoxFilterGray, ReciprocalConstants) {
  uint32_t bits3 = 0, bits5 = 0;
  std::memcpy(&bits3, &common::kReciprocal3x3, 4);
  std::memcpy(&bits5, &common::kReciprocal5x5, 4);
  EXPECT_EQ(bits3, 0x3DE38E39u);
  EXPECT_EQ(bits5, 0x3D23D70Au);
  EXPECT_EQ(common::kReciprocal3x3, common::windowReciprocal(1));
  EXPECT_EQ(common::kReciprocal5x5, common::windowReciprocal(2));
}

TEST(BoxFilterGray, VectorNormalizationMatchesScalar) {
  for (int r : {1, 2, 3, 7, 127}) {
    const int k = 2 * r + 1;
    const float reciprocal = common::windowReciprocal(r);
    const int maxSum = k * k * 255;
    const int step = r > 7 ? 997 : 1;
    for (int s = 0; s <= maxSum; s += 8 * step) {
      int32_t sums[8];
      for (int i = 0; i < 8; ++i) sums[i] = std::min(maxSum, s + i * step);
      uint8_t out[8];
      vst1_u8(out, common::normalizeEight(vld1q_s32(sums), vld1q_s32(sums + 4), reciprocal));
      for (int i = 0; i < 8; ++i) ASSERT_EQ(out[i], common::normalizeSum(sums[i], reciprocal)) << sums[i];
    }
  }
}

// (radius, generic body forced)
class BoxFilterGraySweep : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(BoxFilterGraySweep, MatchesWindowRuleAndLeavesPaddingAlone) {
  const auto [r, generic] = GetParam();
  const qel::core::ScopedGenericBodies forced(generic);
  const int k = 2 * r + 1;
  const std::vector<int> widths = {r, r + 1, 2 * r, k, k + 1, 15, 16, 17, 23, 24, 25, 33, k + 16, k + 17};
  const std::vector<int> heights = {r, 2 * r, k, k + 2, 19};
  for (int w : widths) {
    for (int h : heights) {
      const int srcStride = w + 3, dstStride = w + 6;
      const std::vector<uint8_t> src = noise(static_cast<size_t>(srcStride) * h, w * 131 + h * 7 + r);
      std::vector<uint8_t> dst(static_cast<size_t>(dstStride) * h + 32, kGuard);
      const std::vector<uint8_t> want = referenceFilter(src, w, h, srcStride, r, dstStride, dst);
      ASSERT_EQ(boxFilter(src.data(), dst.data(), w, h, srcStride, dstStride, r), 0);
      ASSERT_EQ(dst, want) << "r " << r << " " << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, BoxFilterGraySweep,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 7, 12), ::testing::Bool()));

// Large radii against the direct body, itself checked against the rule above.
TEST(BoxFilterGray, LargeRadiiMatchDirectBody) {
  const int cases[][3] = {{100, 201, 201}, {127, 260, 256}, {127, 300, 127}, {60, 121, 130}};
  for (const auto& c : cases) {
    const int r = c[0], w = c[1], h = c[2];
    const std::vector<uint8_t> src = noise(static_cast<size_t>(w) * h, r + w);
    std::vector<uint8_t> fast(static_cast<size_t>(w) * h), direct(fast.size());
    ASSERT_EQ(boxFilter(src.data(), fast.data(), w, h, 0, 0, r), 0);
    common::boxFilterDirect(src.data(), direct.data(), w, h, w, w, r);
    ASSERT_EQ(fast, direct) << "r " << r << " " << w << "x" << h;
  }
}

TEST(BoxFilterGray, ConstantImageStaysForEveryRadius) {
  for (int r : {1, 2, 3, 7, 31, 64, 127}) {
    for (uint8_t v : {uint8_t{0}, uint8_t{1}, uint8_t{128}, uint8_t{255}}) {
      const int w = 2 * r + 4, h = 2 * r + 2;
      const std::vector<uint8_t> src(static_cast<size_t>(w) * h, v);
      std::vector<uint8_t> dst(src.size(), static_cast<uint8_t>(v ^ 0x5A));
      ASSERT_EQ(boxFilter(src.data(), dst.data(), w, h, 0, 0, r), 0);
      ASSERT_EQ(dst, src) << "r " << r << " value " << int(v);
    }
  }
}

TEST(BoxFilterGray, PipelineMaskSofteningTwiceThroughTemporary) {
  const int n = 256, r = 7;
  std::vector<uint8_t> mask = noise(n * n, 99);
  std::vector<uint8_t> want(n * n), tmp(n * n), tmpWant(n * n);
  common::boxFilterDirect(mask.data(), tmpWant.data(), n, n, n, n, r);
  common::boxFilterDirect(tmpWant.data(), want.data(), n, n, n, n, r);
  ASSERT_EQ(boxFilter(mask.data(), tmp.data(), n, n, n, n, r), 0);
  ASSERT_EQ(boxFilter(tmp.data(), mask.data(), n, n, n, n, r), 0);
  EXPECT_EQ(tmp, tmpWant);
  EXPECT_EQ(mask, want);
}

TEST(BoxFilterGray, ZeroNegativeStridesAndReservedValue) {
  const int w = 41, h = 17, r = 3;
  const std::vector<uint8_t> src = noise(w * h, 5);
  std::vector<uint8_t> packed(w * h), bottomUp(w * h), reserved(w * h);
  ASSERT_EQ(boxFilter(src.data(), packed.data(), w, h, 0, 0, r), 0);
  ASSERT_EQ(boxFilter(src.data() + (h - 1) * w, bottomUp.data() + (h - 1) * w, w, h, -w, -w, r), 0);
  EXPECT_EQ(bottomUp, packed);
  ASSERT_EQ(boxFilter(src.data(), reserved.data(), w, h, w, w, r, -12345), 0);
  EXPECT_EQ(reserved, packed);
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
  const std::vector<uint8_t> src = noise(200 * 200, 6);
  std::vector<uint8_t> dst(200 * 200, kGuard);
  const std::vector<uint8_t> before = dst;
  EXPECT_EQ(boxFilter(c.nullSrc ? nullptr : src.data(), c.nullDst ? nullptr : dst.data(), c.w, c.h, 0,
                      0, c.radius),
            c.expected);
  EXPECT_EQ(dst, before);
}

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
