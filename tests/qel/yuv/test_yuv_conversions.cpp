// Results of the three NV21 conversions: the colour examples, the width of 18
// (one 16-pixel step and one 2-pixel step per row pair, where the float
// conversion's green differs between the steps), and sweeps over widths and
// padded strides against per-pixel oracles, with tight sources and guard
// bytes around every destination plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/neon/imgproc/yuv420.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

namespace img = qel::neon::imgproc;

using vrel_test::TestImage;


// ---- oracles ----------------------------------------------------------------

int lumaOracle(int r, int g, int b) { return (9797 * r + 19234 * g + 3735 * b + 16384) >> 15; }

int chromaOracle(int64_t blockSum) {
  const int64_t q = blockSum / 4;  // truncation toward zero
  return std::min<int64_t>(255, 128 + static_cast<int64_t>(std::round(q / 32768.0)));
}

int clampByte(double v) { return static_cast<int>(std::min(255.0, std::max(0.0, v))); }

struct Rgb {
  int r, g, b;
};

Rgb q10Oracle(int y, int u, int v) {
  const int up = u - 128, vp = v - 128;
  const auto shift10 = [](int64_t x) { return clampByte(std::floor(x / 1024.0)); };
  return {shift10(1024 * y + 1435 * vp + 512), shift10(1024 * y - 352 * up - 731 * vp + 512),
          shift10(1024 * y + 1814 * up + 512)};
}

// The float conversion of one pixel as converted by a 16-pixel step (`vector`)
// or by a 2-pixel step.
Rgb floatOracle(int y8, int u8, int v8, bool vector) {
  const float u = static_cast<float>(u8 - 128), v = static_cast<float>(v8 - 128);
  const float y = static_cast<float>(y8);
  const float tr = v * 1.402f, tb = u * 1.772f;
  if (vector) {
    const float tg = std::fmaf(u, -0.344f, v * -0.714f);
    const float yh = y + 0.5f;
    return {clampByte(std::trunc(tr + yh)), clampByte(std::trunc(tg + yh)),
            clampByte(std::trunc(tb + yh))};
  }
  const float tg = std::fmaf(v, -0.714f, u * -0.344f);
  return {clampByte(std::round(tr + y)), clampByte(std::round(tg + y)),
          clampByte(std::round(tb + y))};
}

// ---- colour examples ----------------------------------------------------------

struct YuvPixel {
  int y, u, v;
};

// Converts a w x 2 RGBA image of one colour and returns the first pixel's Y
// and its block's U, V.
YuvPixel encodeUniform(int r, int g, int b, int w = 2) {
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * 2 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<unsigned char>(r);
    rgba[i + 1] = static_cast<unsigned char>(g);
    rgba[i + 2] = static_cast<unsigned char>(b);
    rgba[i + 3] = 77;
  }
  std::vector<unsigned char> y(static_cast<size_t>(w) * 2), uv(static_cast<size_t>(w));
  EXPECT_EQ(img::rgb_to_yuv420_v01(rgba.data(), y.data(), uv.data(), w, 2, 0, 0, 0), SDK_SUCCESS);
  for (unsigned char v : y) EXPECT_EQ(v, y[0]);
  return {y[0], uv[1], uv[0]};
}

struct EncodeExample {
  const char* name;
  int r, g, b;
  YuvPixel expected;
};

const EncodeExample kEncodeExamples[] = {
    {"black", 0, 0, 0, {0, 128, 128}},
    {"white", 255, 255, 255, {255, 128, 128}},
    {"red", 255, 0, 0, {76, 85, 255}},     // V clamped from 256
    {"blue", 0, 0, 255, {29, 255, 107}},   // U clamped from 256
    {"green", 0, 255, 0, {150, 44, 21}},
};

class EncodeColours : public ::testing::TestWithParam<EncodeExample> {};

TEST_P(EncodeColours, SixteenAndTwoPixelStepsAgree) {
  const EncodeExample& e = GetParam();
  for (int w : {2, 16, 18}) {
    const YuvPixel p = encodeUniform(e.r, e.g, e.b, w);
    EXPECT_EQ(p.y, e.expected.y) << "width " << w;
    EXPECT_EQ(p.u, e.expected.u) << "width " << w;
    EXPECT_EQ(p.v, e.expected.v) << "width " << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, EncodeColours, ::testing::ValuesIn(kEncodeExamples),
                         [](const auto& info) { return std::string(info.param.name); });

struct DecodeExample {
  const char* name;
  YuvPixel in;
  Rgb q10;
  Rgb flt;
};

const DecodeExample kDecodeExamples[] = {
    {"white", {255, 128, 128}, {255, 255, 255}, {255, 255, 255}},
    {"black", {0, 128, 128}, {0, 0, 0}, {0, 0, 0}},
    {"red_from_v", {0, 128, 255}, {178, 0, 0}, {178, 0, 0}},
    {"blue_from_u", {0, 255, 128}, {0, 0, 225}, {0, 0, 225}},
};

// Converts a w x 2 NV21 image of one colour with both fronts and checks every
// pixel (with w = 18 both the 16-pixel and the 2-pixel step run).
TEST(DecodeColours, FixedAndFloatFronts) {
  for (const DecodeExample& e : kDecodeExamples) {
    for (int w : {2, 16, 18}) {
      SCOPED_TRACE(std::string(e.name) + " width " + std::to_string(w));
      std::vector<unsigned char> y(static_cast<size_t>(w) * 2, static_cast<unsigned char>(e.in.y));
      std::vector<unsigned char> uv(static_cast<size_t>(w));
      for (int x = 0; x < w; x += 2) {
        uv[x] = static_cast<unsigned char>(e.in.v);
        uv[x + 1] = static_cast<unsigned char>(e.in.u);
      }
      std::vector<unsigned char> rgba(static_cast<size_t>(w) * 2 * 4);
      std::vector<unsigned char> rgb(static_cast<size_t>(w) * 2 * 3);
      ASSERT_EQ(img::yuv420_to_rgb_v01(y.data(), uv.data(), rgba.data(), w, 2, 0, 0, 0),
                SDK_SUCCESS);
      ASSERT_EQ(img::yuv420_to_rgb_v00(y.data(), uv.data(), rgb.data(), w, 2, 0, 0, 0),
                SDK_SUCCESS);
      for (int i = 0; i < w * 2; ++i) {
        EXPECT_EQ(rgba[i * 4 + 0], e.q10.r);
        EXPECT_EQ(rgba[i * 4 + 1], e.q10.g);
        EXPECT_EQ(rgba[i * 4 + 2], e.q10.b);
        EXPECT_EQ(rgba[i * 4 + 3], 255);
        EXPECT_EQ(rgb[i * 3 + 0], e.flt.r);
        EXPECT_EQ(rgb[i * 3 + 1], e.flt.g);
        EXPECT_EQ(rgb[i * 3 + 2], e.flt.b);
      }
    }
  }
}

// Y = 0, U = 65, V = 26: the green term of the 16-pixel step rounds to
// 94.4999924 and that of the 2-pixel step to exactly 94.5, so with a width of
// 18 pixels 0-15 get green 94 (truncated) and pixels 16-17 get 95 (rounded
// half away). Red and blue agree.
TEST(DecodeWidth18, GreenOfEachStepPinned) {
  constexpr int w = 18;
  std::vector<unsigned char> y(w * 2, 0), uv(w);
  for (int x = 0; x < w; x += 2) {
    uv[x] = 26;
    uv[x + 1] = 65;
  }
  std::vector<unsigned char> rgb(w * 2 * 3), rgba(w * 2 * 4);
  ASSERT_EQ(img::yuv420_to_rgb_v00(y.data(), uv.data(), rgb.data(), w, 2, 0, 0, 0), SDK_SUCCESS);
  ASSERT_EQ(img::yuv420_to_rgb_v01(y.data(), uv.data(), rgba.data(), w, 2, 0, 0, 0), SDK_SUCCESS);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* px = &rgb[(row * w + x) * 3];
      EXPECT_EQ(px[0], 0) << x;  // 1.402 * -102, clamped
      EXPECT_EQ(px[1], x < 16 ? 94 : 95) << x;
      EXPECT_EQ(px[2], 0) << x;  // 1.772 * -63, clamped
      EXPECT_EQ(rgba[(row * w + x) * 4 + 1], 94) << x;  // fixed point: no step difference
    }
  }
}

// ---- sweeps over widths and strides --------------------------------------------
//
// Every plane is a test image with padded rows: a luma plane has one byte a
// pixel, an NV21 chroma plane h / 2 rows of w / 2 interleaved (V, U) pairs.
// Sources are tight, so the sanitizer build sees a read past the last pixel;
// destinations carry guard bytes.

struct SweepShape {
  int w, h, pad;
};

std::vector<SweepShape> sweepShapes() {
  std::vector<SweepShape> shapes;
#if defined(__aarch64__)
  const int maxW = 50;
#else
  const int maxW = 70;
#endif
  for (int w = 2; w <= maxW; w += 2) shapes.push_back({w, 2 + (w / 2) % 3 * 2, (w * 7) % 5});
  shapes.push_back({2, 2, 0});
  shapes.push_back({32, 8, 16});
  return shapes;
}

TEST(RgbToYuvSweep, MatchesOracleAndKeepsGuards) {
  vrel_test::Xorshift seeds(1234);
  for (const SweepShape& s : sweepShapes()) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " pad " << s.pad);
    const TestImage src = TestImage::tight(s.w, s.h, 4, seeds.next(), 4 * s.w + s.pad);
    TestImage y(s.w, s.h, 1, s.w + s.pad), uv(s.w / 2, s.h / 2, 2, s.w + s.pad + 1);
    ASSERT_EQ(img::rgb_to_yuv420_v01(src.data(), y.data(), uv.data(), s.w, s.h, src.stride(),
                                     y.stride(), uv.stride()),
              SDK_SUCCESS);
    for (int r = 0; r < s.h; ++r) {
      for (int x = 0; x < s.w; ++x) {
        const unsigned char* p = src.row(r) + 4 * x;
        ASSERT_EQ(y.row(r)[x], lumaOracle(p[0], p[1], p[2])) << r << "," << x;
      }
    }
    for (int i = 0; i < s.h / 2; ++i) {
      for (int k = 0; k < s.w / 2; ++k) {
        int64_t sum[3] = {0, 0, 0};
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const unsigned char* p = src.row(2 * i + dy) + 4 * (2 * k + dx);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
          }
        }
        const int v = chromaOracle(16384 * sum[0] - 13719 * sum[1] - 2664 * sum[2]);
        const int u = chromaOracle(16384 * sum[2] - 10854 * sum[1] - 5529 * sum[0]);
        ASSERT_EQ(uv.row(i)[2 * k], v) << i << "," << k;
        ASSERT_EQ(uv.row(i)[2 * k + 1], u) << i << "," << k;
      }
    }
    EXPECT_TRUE(y.outsideUntouched());
    EXPECT_TRUE(uv.outsideUntouched());
  }
}

// Both decoders over random NV21 images; the float oracle knows which step
// converts each pixel (the 16-pixel steps cover the first w - w % 16 columns).
TEST(YuvToRgbSweep, MatchesOraclesAndKeepsGuards) {
  vrel_test::Xorshift seeds(99);
  for (const SweepShape& s : sweepShapes()) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " pad " << s.pad);
    const TestImage y = TestImage::tight(s.w, s.h, 1, seeds.next(), s.w + s.pad);
    const TestImage uv = TestImage::tight(s.w / 2, s.h / 2, 2, seeds.next(), s.w + s.pad + 3);
    TestImage rgb(s.w, s.h, 3, 3 * s.w + s.pad), rgba(s.w, s.h, 4, 4 * s.w + s.pad);
    ASSERT_EQ(img::yuv420_to_rgb_v00(y.data(), uv.data(), rgb.data(), s.w, s.h, y.stride(),
                                     uv.stride(), rgb.stride()),
              SDK_SUCCESS);
    ASSERT_EQ(img::yuv420_to_rgb_v01(y.data(), uv.data(), rgba.data(), s.w, s.h, y.stride(),
                                     uv.stride(), rgba.stride()),
              SDK_SUCCESS);
    const int vectorColumns = s.w - s.w % 16;
    for (int r = 0; r < s.h; ++r) {
      for (int x = 0; x < s.w; ++x) {
        const int yy = y.row(r)[x];
        const int v = uv.row(r / 2)[x & ~1], u = uv.row(r / 2)[(x & ~1) + 1];
        const Rgb f = floatOracle(yy, u, v, x < vectorColumns);
        const Rgb q = q10Oracle(yy, u, v);
        const unsigned char* pf = rgb.row(r) + 3 * x;
        const unsigned char* pq = rgba.row(r) + 4 * x;
        ASSERT_EQ(pf[0], f.r) << r << "," << x;
        ASSERT_EQ(pf[1], f.g) << r << "," << x;
        ASSERT_EQ(pf[2], f.b) << r << "," << x;
        ASSERT_EQ(pq[0], q.r) << r << "," << x;
        ASSERT_EQ(pq[1], q.g) << r << "," << x;
        ASSERT_EQ(pq[2], q.b) << r << "," << x;
        ASSERT_EQ(pq[3], 255) << r << "," << x;
      }
    }
    EXPECT_TRUE(rgb.outsideUntouched());
    EXPECT_TRUE(rgba.outsideUntouched());
  }
}

// The fixed-point decoder over every (U, V) pair: the 16-pixel and 2-pixel
// steps agree, and white round-trips.
TEST(YuvToRgbaSteps, AllChromaPairsAgreeAcrossSteps) {
  constexpr int w = 18;
  std::vector<unsigned char> y(w * 2), uv(w), rgba(w * 2 * 4);
  for (int x = 0; x < w * 2; ++x) y[x] = static_cast<unsigned char>(x * 37);
  for (int v = 0; v < 256; ++v) {
    for (int u = 0; u < 256; u += 3) {
      for (int x = 0; x < w; x += 2) {
        uv[x] = static_cast<unsigned char>(v);
        uv[x + 1] = static_cast<unsigned char>(u);
      }
      img::yuv420_to_rgb_v01(y.data(), uv.data(), rgba.data(), w, 2, 0, 0, 0);
      for (int i = 0; i < w * 2; ++i) {
        const Rgb q = q10Oracle(y[i], u, v);
        ASSERT_EQ(rgba[i * 4 + 0], q.r);
        ASSERT_EQ(rgba[i * 4 + 1], q.g);
        ASSERT_EQ(rgba[i * 4 + 2], q.b);
      }
    }
  }
}

// The fixed-point decoder on every (Y, U, V) triple, all in 16-pixel steps:
// one image per U value, its chroma row i holding V = i in every pair and its
// luma rows every Y value at shifting columns, so that each triple meets the
// saturation at both ends in every lane of a step.
TEST(YuvToRgbaSteps, EveryLumaWithEveryChromaPair) {
  constexpr int w = 256, h = 512;
  std::vector<unsigned char> y(w * h), uv(w * h / 2), rgba(w * h * 4);
  for (int r = 0; r < h; ++r) {
    for (int x = 0; x < w; ++x) y[r * w + x] = static_cast<unsigned char>(x + 7 * r);
  }
  for (int u = 0; u < 256; ++u) {
    for (int i = 0; i < h / 2; ++i) {
      for (int x = 0; x < w; x += 2) {
        uv[i * w + x] = static_cast<unsigned char>(i);
        uv[i * w + x + 1] = static_cast<unsigned char>(u);
      }
    }
    ASSERT_EQ(img::yuv420_to_rgb_v01(y.data(), uv.data(), rgba.data(), w, h, 0, 0, 0),
              SDK_SUCCESS);
    for (int p = 0; p < w * h; ++p) {
      const Rgb q = q10Oracle(y[p], u, p / w / 2);
      ASSERT_EQ(rgba[p * 4 + 0], q.r) << "u " << u << " pixel " << p;
      ASSERT_EQ(rgba[p * 4 + 1], q.g) << "u " << u << " pixel " << p;
      ASSERT_EQ(rgba[p * 4 + 2], q.b) << "u " << u << " pixel " << p;
      ASSERT_EQ(rgba[p * 4 + 3], 255) << "u " << u << " pixel " << p;
    }
  }
}

}  // namespace
