// Perspective warp: identity and half-pixel translations, the block layout
// with its prescribed fused orders against a per-pixel reference, border
// handling for degenerate and non-finite transforms, strides and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "qel/cpp/imgproc/warpPerspective.h"
#include "support/body_parity.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

using qel::cpp::imgproc::warpPerspective_v00;

using vrel_test::kGuard;
using vrel_test::noise;
using vrel_test::samePixels;
using vrel_test::SizePair;
using vrel_test::TestImage;
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Warps `src` through `m` into `dst` at both images' sizes and strides.
int warp(const TestImage& src, const float* m, TestImage& dst, const uint8_t* border) {
  return warpPerspective_v00(src.data(), m, dst.data(), src.width(), src.height(), dst.width(),
                             dst.height(), src.stride(), dst.stride(), border);
}

TEST(WarpPerspective, IdentityCopiesAndFillsBeyondTheSourceWithBorder) {
  const int sw = 21, sh = 13, dw = 30, dh = 18;
  const TestImage src = TestImage::tight(sw, sh, 3, 1);
  TestImage dst(dw, dh, 3);
  const uint8_t border[3] = {7, 8, 9};
  ASSERT_EQ(warp(src, kIdentity, dst, border), 0);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t want = (x < sw && y < sh) ? src.pixel(x, y)[c] : border[c];
        ASSERT_EQ(dst.pixel(x, y)[c], want) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(dst.outsideUntouched());
}

TEST(WarpPerspective, HalfPixelTranslationAveragesNeighbours) {
  // Source columns alternate 10 and 21; shifted right by half a pixel, every
  // inner destination pixel is 15.5, rounded away from zero to 16. Column 0
  // reads half the border and half source column 0.
  const int w = 20, h = 3;
  std::vector<uint8_t> src(w * h * 3);
  for (int i = 0; i < w * h; ++i) {
    for (int c = 0; c < 3; ++c) src[i * 3 + c] = (i % w) % 2 == 0 ? 10 : 21;
  }
  const float shift[9] = {1, 0, 0.5f, 0, 1, 0, 0, 0, 1};
  const uint8_t border[3] = {0, 100, 255};
  std::vector<uint8_t> dst(w * h * 3);
  ASSERT_EQ(warpPerspective_v00(src.data(), shift, dst.data(), w, h, w, h, 0, 0, border), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 1; x < w; ++x) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(dst[(y * w + x) * 3 + c], 16) << x << "," << y;
    }
    EXPECT_EQ(dst[y * w * 3 + 0], 5);    // (0 + 10) / 2
    EXPECT_EQ(dst[y * w * 3 + 1], 55);   // (100 + 10) / 2
    EXPECT_EQ(dst[y * w * 3 + 2], 133);  // (255 + 10) / 2 = 132.5, away from zero
  }
}

// Per-pixel reference: the inverse, the map order a pixel gets from the block
// it falls in, and the interpolation, with no tables.
struct ReferenceWarp {
  float inv[9];

  explicit ReferenceWarp(const float* m) {
    auto cross = [](float a, float b, float c, float d) { return std::fmaf(a, b, -(c * d)); };
    float adj[9] = {cross(m[4], m[8], m[5], m[7]), cross(m[2], m[7], m[1], m[8]),
                    cross(m[1], m[5], m[2], m[4]), cross(m[5], m[6], m[3], m[8]),
                    cross(m[0], m[8], m[2], m[6]), cross(m[2], m[3], m[0], m[5]),
                    cross(m[3], m[7], m[4], m[6]), cross(m[1], m[6], m[0], m[7]),
                    cross(m[0], m[4], m[1], m[3])};
    float det = std::fmaf(adj[6], m[2], std::fmaf(adj[3], m[1], m[0] * adj[0]));
    if (std::fabs(det) < std::ldexp(1.0f, -23)) det += std::ldexp(1.0f, -23);
    const float s = 1.0f / det;
    for (int i = 0; i < 9; ++i) inv[i] = s * adj[i];
  }

  static float term(int order, float x, float y, float c0, float c1, float c2) {
    if (order == 0) return std::fmaf(x, c0, std::fmaf(y, c1, c2));
    if (order == 1) return std::fmaf(x, c0, c2 + y * c1);
    return std::fmaf(x, c0, y * c1) + c2;
  }

  // Source point of destination pixel (x, y), with the order its block gives.
  void sourcePoint(int dw, int dh, int x, int y, float& sx, float& sy) const {
    const int bx = x / 16 * 16, by = y / 16 * 16;
    const int bw = std::min(16, dw - bx), bh = std::min(16, dh - by);
    const int order = (bw == 16 && bh == 16) ? 0 : (x - bx < bw / 4 * 4 ? 1 : 2);
    const float fxp = static_cast<float>(x), fyp = static_cast<float>(y);
    const float w = term(order, fxp, fyp, inv[6], inv[7], inv[8]);
    const float X = term(order, fxp, fyp, inv[0], inv[1], inv[2]);
    const float Y = term(order, fxp, fyp, inv[3], inv[4], inv[5]);
    const float r = 1.0f / w;
    sx = X * r;
    sy = Y * r;
  }

  void pixel(const TestImage& src, int dw, int dh, int x, int y, const uint8_t* border,
             uint8_t* out) const {
    const int sw = src.width(), sh = src.height();
    float sx = 0, sy = 0;
    sourcePoint(dw, dh, x, y, sx, sy);
    const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
    const float fx = sx - std::floor(sx), fy = sy - std::floor(sy);
    for (int c = 0; c < 3; ++c) {
      auto at = [&](int a, int b) -> float {
        if (a < 0 || a >= sw || b < 0 || b >= sh) return border[c];
        return src.pixel(a, b)[c];
      };
      const float a = 1.0f - fx;
      const float top = std::fmaf(fx, at(x0 + 1, y0), a * at(x0, y0));
      const float d = std::fmaf(fx, at(x0 + 1, y0 + 1), std::fmaf(a, at(x0, y0 + 1), -top));
      const float v = std::round(std::fmaf(d, fy, top));
      out[c] = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
    }
  }
};

// A rotation with scaling and a mild perspective term.
const float kGeneralTransform[9] = {0.93f, -0.31f, 5.3f, 0.27f, 1.07f, -2.6f, 0.0013f, -0.0021f, 1.01f};

// The per-block tables hold each pixel's source point to the bit, so the
// fused order each block shape and column group prescribes is checked
// directly (the orders differ in the last bits of the coordinates).
TEST(WarpPerspective, BlockMapsFollowThePrescribedOrders) {
  using qel::cpp::imgproc::WarpPerspectiveRgb;
  namespace impl = qel::cpp::imgproc::internal_warpPerspective_v00;
  const int sw = 37, sh = 29, stride = sw * 3;
  const ReferenceWarp ref(kGeneralTransform);
  float inv[9];
  impl::invertTransform(kGeneralTransform, inv);
  for (int i = 0; i < 9; ++i) ASSERT_EQ(inv[i], ref.inv[i]);
  int differingFromFullOrder = 0;
  for (const auto& [dw, dh] : {std::make_pair(17, 17), std::make_pair(35, 23), std::make_pair(64, 48)}) {
    for (int by = 0; by < dh; by += 16) {
      for (int bx = 0; bx < dw; bx += 16) {
        const int bw = std::min(16, dw - bx), bh = std::min(16, dh - by);
        std::vector<int32_t> taps(16 * 16 * 4, 12345);
        std::vector<float> fractions(16 * 16 * 2, -7.0f);
        WarpPerspectiveRgb().calcWarpMapIndexPerBlock(inv, taps.data(), fractions.data(), bx, by, bw,
                                                      bh, sw, sh, stride, 256, 128);
        for (int j = 0; j < bh; ++j) {
          for (int i = 0; i < bw; ++i) {
            float sx = 0, sy = 0;
            ref.sourcePoint(dw, dh, bx + i, by + j, sx, sy);
            const float* f = &fractions[(j * 16 + i) * 2];
            ASSERT_EQ(f[0], sx - std::floor(sx)) << bx + i << "," << by + j;
            ASSERT_EQ(f[1], sy - std::floor(sy)) << bx + i << "," << by + j;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const bool inside = x0 >= 0 && x0 < sw && y0 >= 0 && y0 < sh;
            ASSERT_EQ(taps[(j * 16 + i) * 4], inside ? y0 * stride + 3 * x0 : -1);
            const float x = static_cast<float>(bx + i), y = static_cast<float>(by + j);
            const float wFull = std::fmaf(x, inv[6], std::fmaf(y, inv[7], inv[8]));
            const float xFull = std::fmaf(x, inv[0], std::fmaf(y, inv[1], inv[2]));
            if (xFull * (1.0f / wFull) != sx) ++differingFromFullOrder;
          }
          for (int i = bw; i < 16; ++i) ASSERT_EQ(taps[(j * 16 + i) * 4], 12345);
        }
      }
    }
  }
  EXPECT_GT(differingFromFullOrder, 0) << "the transform does not tell the orders apart";
}

// Every block shape (full, cut on the right, at the bottom, both) against
// the per-pixel reference, into padded destination rows; right blocks of 4 and
// 12 columns are whole groups of four with no column left over.
TEST(WarpPerspective, EveryPixelFollowsItsBlocksOrderAndIsWritten) {
  const SizePair cases[] = {{37, 29, 1, 1},   {37, 29, 16, 16}, {37, 29, 17, 17},
                            {37, 29, 15, 33}, {37, 29, 35, 20}, {37, 29, 48, 47},
                            {37, 29, 20, 9},  {37, 29, 28, 31}};
  const uint8_t border[3] = {1, 2, 3};
  const auto destination = [](const SizePair& c) {
    return TestImage(c.dstW, c.dstH, 3, c.dstW * 3 + 4);
  };
  const auto body = [&](const SizePair& c) {
    TestImage dst = destination(c);
    EXPECT_EQ(warp(TestImage::tight(c.srcW, c.srcH, 3, 2), kGeneralTransform, dst, border), 0)
        << c;
    return dst;
  };
  const auto reference = [&](const SizePair& c) {
    const TestImage src = TestImage::tight(c.srcW, c.srcH, 3, 2);
    const ReferenceWarp ref(kGeneralTransform);
    TestImage want = destination(c);
    for (int y = 0; y < c.dstH; ++y) {
      for (int x = 0; x < c.dstW; ++x) {
        ref.pixel(src, c.dstW, c.dstH, x, y, border, want.pixel(x, y));
      }
    }
    return want;
  };
  EXPECT_TRUE(vrel_test::sameOutputs(cases, body, reference));
}

// A similarity (source to destination): turned by `degrees`, scaled, shifted.
struct Similarity {
  float degrees, scale, tx, ty;
};

void similarityMatrix(const Similarity& s, float* m) {
  const double a = s.degrees * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(s.scale * std::cos(a));
  const float d = static_cast<float>(s.scale * std::sin(a));
  const float values[9] = {c, -d, s.tx, d, c, s.ty, 0, 0, 1};
  std::copy(values, values + 9, m);
}

// What the source holds: noise, every byte 255 (the interpolation's upper
// bound), or a checkerboard of 0 and 255 (its steepest steps).
enum class Content { kNoise, kWhite, kChecker };

// One warp of the comparison tables: a transform, the source and destination
// sizes, each row's padding bytes and the source's content.
struct WarpCase {
  float m[9];
  int srcW, srcH, dstW, dstH;
  int srcPadding, dstPadding;
  Content content;
};

std::ostream& operator<<(std::ostream& os, const WarpCase& c) {
  os << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH << " m {";
  for (float v : c.m) os << v << " ";
  return os << "}";
}

TestImage sourceOf(const WarpCase& c) {
  TestImage src = TestImage::tight(c.srcW, c.srcH, 3, 9, c.srcW * 3 + c.srcPadding);
  for (int y = 0; y < c.srcH; ++y) {
    for (int x = 0; x < c.srcW; ++x) {
      for (int k = 0; k < 3; ++k) {
        uint8_t& v = src.pixel(x, y)[k];
        if (c.content == Content::kWhite) v = 255;
        if (c.content == Content::kChecker) v = (x + y + k) % 2 == 0 ? 0 : 255;
      }
    }
  }
  return src;
}

TestImage warped(const WarpCase& c) {
  TestImage dst(c.dstW, c.dstH, 3, c.dstW * 3 + c.dstPadding);
  const uint8_t border[3] = {40, 150, 250};
  EXPECT_EQ(warp(sourceOf(c), c.m, dst, border), 0) << c;
  return dst;
}

// The comparison table: similarities at many angles and scales placed for
// the destination to lie inside the source, across its edge and beyond it;
// pure translations by whole and fractional pixels up to the last column
// and row; transforms whose w is a constant other than 1; and perspective
// ones. The sizes cut the destination into every block shape (full, a right
// block with and without leftover columns, a bottom block) over sources from
// two pixels up, on all three contents.
std::vector<WarpCase> warpCases() {
  struct Shape {
    int srcW, srcH, dstW, dstH;
  };
  const Shape shapes[] = {{2, 2, 3, 5},     {3, 2, 8, 4},     {37, 29, 16, 16}, {37, 29, 35, 20},
                          {64, 64, 48, 47}, {61, 70, 67, 33}, {40, 41, 20, 9},  {100, 61, 64, 64}};
  std::vector<Similarity> similarities;
  for (float degrees : {0.0f, 7.0f, 30.0f, -20.0f, 45.0f, 90.0f, 135.0f, 180.0f, 270.0f}) {
    for (float scale : {0.5f, 1.0f, 1.37f, 2.5f}) similarities.push_back({degrees, scale, 0, 0});
  }
  std::vector<WarpCase> cases;
  int n = 0;
  for (const Similarity& base : similarities) {
    for (const Shape& sh : shapes) {
      // The destination's centre onto the source's, then moved by up to a
      // third of the destination: inside, across an edge or beyond it.
      Similarity s = base;
      const double a = s.degrees * 3.14159265358979323846 / 180.0;
      const double cx = sh.srcW / 2.0, cy = sh.srcH / 2.0;
      const double shift = (n % 3) * sh.dstW / 3.0;
      s.tx = static_cast<float>(sh.dstW / 2.0 - s.scale * (std::cos(a) * cx - std::sin(a) * cy) +
                                shift);
      s.ty = static_cast<float>(sh.dstH / 2.0 - s.scale * (std::sin(a) * cx + std::cos(a) * cy));
      WarpCase c{{}, sh.srcW, sh.srcH, sh.dstW, sh.dstH, n % 2 * 5, n % 3 * 4,
                 static_cast<Content>(n % 3)};
      similarityMatrix(s, c.m);
      cases.push_back(c);
      ++n;
    }
  }
  const float translations[][2] = {{0, 0},     {-1, -1},     {-0.5f, -0.25f}, {-3, 0.5f},
                                   {-21, -13}, {-20.5f, -12.75f}, {-1.0f / 3, -2.0f / 3}, {4.25f, 3}};
  for (const auto& t : translations) {
    for (const Shape& sh : {Shape{37, 29, 16, 16}, Shape{37, 29, 38, 30}, Shape{2, 2, 5, 5}}) {
      WarpCase c{{1, 0, t[0], 0, 1, t[1], 0, 0, 1}, sh.srcW, sh.srcH, sh.dstW, sh.dstH, 3, 0,
                 Content::kNoise};
      cases.push_back(c);
    }
  }
  const float others[][9] = {
      {1.2f, -0.35f, 10, 0.35f, 1.2f, -4, 0, 0, 1.25f},       // w constant 1 / 1.25
      {0.8f, 0.1f, -3, -0.1f, 0.8f, 2, 0, 0, 0.7f},           // w constant above 1
      {2, 0, 0, 0, 2, 0, 0, 0, 2},                            // the identity, scaled
      {0.93f, -0.31f, 5.3f, 0.27f, 1.07f, -2.6f, 0.0013f, -0.0021f, 1.01f},
      {1, 0, 0, 0, 1, 0, 0.0001f, 0, 1},                      // w barely not constant
  };
  for (const auto& m : others) {
    for (const Shape& sh : {Shape{37, 29, 35, 20}, Shape{64, 64, 48, 47}}) {
      WarpCase c{{}, sh.srcW, sh.srcH, sh.dstW, sh.dstH, 0, 2, Content::kNoise};
      std::copy(m, m + 9, c.m);
      cases.push_back(c);
    }
  }
  // Rows 1,200,003 bytes apart: the byte offsets of the lower rows lie beyond
  // 2^24, where single precision no longer holds every integer; the
  // destination lies inside the source.
  const double a = 3 * 3.14159265358979323846 / 180.0;
  WarpCase far{{}, 40, 20, 32, 18, 1200003 - 40 * 3, 0, Content::kNoise};
  similarityMatrix({3, 1, static_cast<float>(16 - (std::cos(a) * 20 - std::sin(a) * 10)),
                    static_cast<float>(9 - (std::sin(a) * 20 + std::cos(a) * 10))},
                   far.m);
  cases.push_back(far);
  return cases;
}

// The affine path against the perspective steps (the generic bodies forced)
// on every case of the table; the table holds inverses with w = 1 exactly and
// with other constant w, and blocks whose taps all lie inside the source.
TEST(WarpPerspective, AffineTransformsGiveThePerspectiveBytes) {
  namespace impl = qel::cpp::imgproc::internal_warpPerspective_v00;
  const std::vector<WarpCase> cases = warpCases();
  int unit = 0, scaled = 0;
  for (const WarpCase& c : cases) {
    float inv[9];
    impl::invertTransform(c.m, inv);
    impl::AffineMap map{};
    if (impl::affineMapOf(inv, map)) ++(map.r == 1.0f ? unit : scaled);
  }
  EXPECT_GT(unit, 50);
  EXPECT_GT(scaled, 10);
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, warped));
}

// The affine map of a block's column groups holds, for every pixel whose
// taps lie inside the source, the perspective map's top-left offset and
// fractions to the bit, in each block shape's order. A block judged from its
// corners as inside has no tap outside, one judged outside no tap inside;
// the table holds blocks of all three kinds near every edge.
TEST(WarpPerspective, AffineMapIsThePerspectiveMapToTheBit) {
  using qel::cpp::imgproc::WarpPerspectiveRgb;
  namespace impl = qel::cpp::imgproc::internal_warpPerspective_v00;
  const int sw = 61, sh = 47, stride = sw * 3 + 2;
  int compared = 0;
  int judged[3] = {0, 0, 0};
  for (const Similarity& s :
       {Similarity{30, 1.1f, 2, -20}, Similarity{-73, 0.8f, 20, 40}, Similarity{0, 1, -0.5f, -0.5f},
        Similarity{12, 2.5f, -30, -10}, Similarity{180, 1, 50, 40}, Similarity{90, 0.6f, 40, -3},
        Similarity{0, 1, -1, 0}, Similarity{0, 1, 1.5f, 1}, Similarity{-90, 1.7f, -8, 70}}) {
    float m[9];
    similarityMatrix(s, m);
    float inv[9];
    impl::invertTransform(m, inv);
    impl::AffineMap map{};
    ASSERT_TRUE(impl::affineMapOf(inv, map));
    const int dw = 75, dh = 70;
    for (int by = 0; by < dh; by += 16) {
      for (int bx = 0; bx < dw; bx += 16) {
        const int bw = std::min(16, dw - bx), bh = std::min(16, dh - by);
        const int groups = bw / 4;
        std::vector<int32_t> taps(16 * 16 * 4);
        std::vector<float> fractions(16 * 16 * 2);
        WarpPerspectiveRgb().calcWarpMapIndexPerBlock(inv, taps.data(), fractions.data(), bx, by,
                                                      bw, bh, sw, sh, stride, 256, 128);
        impl::AffineBlockTables t{};
        const bool full = bw == 16 && bh == 16;
        const bool unit = map.r == 1.0f;
        if (unit) {
          impl::mapAffineGroups<true>(map, full, bx, by, groups, bh, stride, t);
        } else {
          impl::mapAffineGroups<false>(map, full, bx, by, groups, bh, stride, t);
        }
        const impl::BlockTaps judgement =
            unit ? impl::affineBlockTaps<true>(map, full, bx, by, 4 * groups, bh, sw, sh)
                 : impl::affineBlockTaps<false>(map, full, bx, by, 4 * groups, bh, sw, sh);
        ++judged[static_cast<int>(judgement)];
        for (int j = 0; j < bh; ++j) {
          for (int i = 0; i < 4 * groups; ++i) {
            const int32_t* tap = &taps[(j * 16 + i) * 4];
            const int outside = static_cast<int>(std::count(tap, tap + 4, -1));
            if (judgement == impl::BlockTaps::kInside) {
              ASSERT_EQ(outside, 0) << bx + i << "," << by + j;
            }
            if (judgement == impl::BlockTaps::kOutside) {
              ASSERT_EQ(outside, 4) << bx + i << "," << by + j;
            }
            if (outside > 0) continue;
            const int at = j * 16 + i;
            ASSERT_EQ(t.offset[at], tap[0]) << bx + i << "," << by + j;
            ASSERT_EQ(t.fx[at], fractions[2 * at]) << bx + i << "," << by + j;
            ASSERT_EQ(t.fy[at], fractions[2 * at + 1]) << bx + i << "," << by + j;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 5000);
  for (int kind = 0; kind < 3; ++kind) EXPECT_GT(judged[kind], 3) << kind;
}

// A warp of the blocks that meet a rectangle, or a span of columns chosen for
// each band of block rows, gives those blocks the whole warp's bytes and
// leaves every other pixel as it was; with the generic bodies forced it
// warps the whole destination.
TEST(WarpPerspective, PartsOfTheDestinationHoldTheWholeWarpsBytes) {
  using qel::cpp::imgproc::WarpPerspectiveRgb;
  using Columns = WarpPerspectiveRgb::ColumnSpan;
  // A rectangle, or (bands) the columns of each of the four bands.
  struct Part {
    bool bands;
    int x, y, w, h;
    Columns columns[4];
  };
  const int sw = 70, sh = 66, dw = 53, dh = 50;
  const TestImage src = TestImage::tight(sw, sh, 3, 11);
  const uint8_t border[3] = {1, 2, 3};
  const Part parts[] = {
      {false, 0, 0, dw, dh, {}},       {false, 20, 20, 1, 1, {}},  {false, 15, 17, 2, 2, {}},
      {false, 31, 33, 30, 30, {}},     {false, -5, -5, 7, 7, {}},  {false, 40, 0, 13, 50, {}},
      {false, 10, 20, 0, 5, {}},       {false, 60, 10, 5, 5, {}},  {false, 0, 48, 53, 1, {}},
      {false, 16, 16, 16, 16, {}},
      {true, 0, 0, 0, 0, {{5, 10}, {0, 0}, {-3, 100}, {40, 13}}},
      {true, 0, 0, 0, 0, {{16, 1}, {15, 2}, {60, 4}, {0, dw}}},
      {true, 0, 0, 0, 0, {{0, 0}, {52, 1}, {10, -4}, {-20, 21}}},
  };
  // Whether the block at (bx, by) meets the part within the destination.
  const auto meets = [&](const Part& p, int bx, int by) {
    const Columns c = p.bands ? p.columns[by / 16] : Columns{p.x, p.w};
    const bool rows = p.bands || (p.h > 0 && by < p.y + p.h && by + 16 > p.y);
    const int x0 = std::max(c.x, 0), x1 = std::min(c.x + c.w, dw);
    return rows && c.w > 0 && x0 < x1 && bx < x1 && bx + 16 > x0;
  };
  for (const float* m : {kGeneralTransform, kIdentity}) {
    float similarity[9];
    similarityMatrix({25, 1.2f, 4, -9}, similarity);
    for (const float* transform : {m, static_cast<const float*>(similarity)}) {
      TestImage whole(dw, dh, 3, dw * 3 + 2);
      ASSERT_EQ(warp(src, transform, whole, border), 0);
      const auto warpPart = [&](const Part& p) {
        TestImage dst(dw, dh, 3, dw * 3 + 2);
        const WarpPerspectiveRgb w;
        EXPECT_EQ(p.bands ? w.warpPerspectiveBlockRows(src.data(), transform, dst.data(), sw, sh,
                                                       dw, dh, src.stride(), dst.stride(), border,
                                                       p.columns)
                          : w.warpPerspectiveBlocks(src.data(), transform, dst.data(), sw, sh, dw,
                                                    dh, src.stride(), dst.stride(), border, p.x,
                                                    p.y, p.w, p.h),
                  0);
        EXPECT_TRUE(dst.outsideUntouched());
        return dst;
      };
      for (size_t n = 0; n < sizeof(parts) / sizeof(parts[0]); ++n) {
        SCOPED_TRACE(::testing::Message() << "part " << n);
        const TestImage dst = warpPart(parts[n]);
        for (int y = 0; y < dh; ++y) {
          for (int x = 0; x < dw; ++x) {
            const bool warpedBlock = meets(parts[n], x / 16 * 16, y / 16 * 16);
            for (int c = 0; c < 3; ++c) {
              const uint8_t want = warpedBlock ? whole.pixel(x, y)[c] : vrel_test::kGuard;
              ASSERT_EQ(dst.pixel(x, y)[c], want) << x << "," << y;
            }
          }
        }
      }
      qel::core::ScopedGenericBodies generic;
      EXPECT_TRUE(samePixels(warpPart(parts[1]), whole));
      EXPECT_TRUE(samePixels(warpPart(parts[12]), whole));
    }
  }
}

TEST(WarpPerspective, SeventeenSquareSplitsIntoFourBlocks) {
  // Identity on a 17 x 17 image: the full block, the 1-column right block, the
  // 1-row bottom blocks and the 1 x 1 corner all reproduce the source.
  const int n = 17;
  const TestImage src = TestImage::tight(n, n, 3, 3);
  TestImage dst(n, n, 3);
  const uint8_t border[3] = {0, 0, 0};
  ASSERT_EQ(warp(src, kIdentity, dst, border), 0);
  EXPECT_TRUE(samePixels(dst, src));
  EXPECT_TRUE(dst.outsideUntouched());
}

struct Degenerate {
  const char* name;
  float m[9];
};

class WarpDegenerate : public ::testing::TestWithParam<Degenerate> {};

// Singular, non-finite and huge inverse transforms still write every pixel
// and read no tap outside the (tight) source; points that cannot be
// represented take the border colour. Every pixel is written when two
// destinations pre-filled with different values come out the same.
TEST_P(WarpDegenerate, ReturnsZeroAndWritesEveryPixel) {
  const int w = 19, h = 18;
  const TestImage src = TestImage::tight(w, h, 3, 4);
  const uint8_t border[3] = {11, 22, 33};
  TestImage first(w, h, 3), second(w, h, 3);
  first.fill(0x00);
  second.fill(0xFF);
  ASSERT_EQ(warp(src, GetParam().m, first, border), 0);
  ASSERT_EQ(warp(src, GetParam().m, second, border), 0);
  EXPECT_TRUE(samePixels(first, second));
  EXPECT_TRUE(first.outsideUntouched());
  EXPECT_TRUE(second.outsideUntouched());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Transforms, WarpDegenerate,
    ::testing::Values(Degenerate{"ZeroMatrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      Degenerate{"RankOne", {1, 2, 3, 2, 4, 6, 3, 6, 9}},
                      Degenerate{"NaNEntry", {1, 0, kNaN, 0, 1, 0, 0, 0, 1}},
                      Degenerate{"InfiniteEntry", {kInf, 0, 0, 0, 1, 0, 0, 0, 1}},
                      Degenerate{"TinyScale", {1e-12f, 0, 0, 0, 1e-12f, 0, 0, 0, 1}},
                      Degenerate{"VanishingLine", {1, 0, 0, 0, 1, 0, 0.1f, 0, 1}}),
    [](const ::testing::TestParamInfo<Degenerate>& info) { return info.param.name; });

TEST(WarpPerspective, PointsBeyondTheIntegerRangeReadTheBorder) {
  // The inverse scales by 1e12: only destination (0, 0) maps into the source.
  const int w = 6, h = 5;
  const TestImage src = TestImage::tight(w, h, 3, 5);
  const float m[9] = {1e-12f, 0, 0, 0, 1e-12f, 0, 0, 0, 1};
  const uint8_t border[3] = {11, 22, 33};
  TestImage dst(w, h, 3);
  ASSERT_EQ(warp(src, m, dst, border), 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.pixel(0, 0)[c], src.pixel(0, 0)[c]);
  for (int i = 1; i < w * h; ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(dst.pixel(i % w, i / w)[c], border[c]) << i;
  }
  EXPECT_TRUE(dst.outsideUntouched());
}

TEST(WarpPerspective, NegativeStridesDescribeTheSameImages) {
  const int w = 23, h = 9;
  const TestImage src = TestImage::tight(w, h, 3, 6);
  const float m[9] = {1.1f, 0.2f, -1.5f, -0.1f, 0.9f, 2.25f, 0, 0, 1};
  const uint8_t border[3] = {4, 5, 6};
  TestImage packed(w, h, 3), bottomUp(w, h, 3);
  ASSERT_EQ(warpPerspective_v00(src.data(), m, packed.data(), w, h, w, h, 0, 0, border), 0);
  ASSERT_EQ(warpPerspective_v00(src.row(h - 1), m, bottomUp.row(h - 1), w, h, w, h, -src.stride(),
                                -bottomUp.stride(), border),
            0);
  EXPECT_TRUE(samePixels(bottomUp, packed));
  EXPECT_TRUE(bottomUp.outsideUntouched());
}

TEST(WarpPerspective, Refusals) {
  const std::vector<uint8_t> src = noise(8 * 8 * 3, 7);
  std::vector<uint8_t> dst(8 * 8 * 3, kGuard);
  const std::vector<uint8_t> before = dst;
  const uint8_t border[3] = {0, 0, 0};
  EXPECT_EQ(warpPerspective_v00(nullptr, kIdentity, dst.data(), 8, 8, 8, 8, 0, 0, border), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), nullptr, dst.data(), 8, 8, 8, 8, 0, 0, border), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, nullptr, 8, 8, 8, 8, 0, 0, border), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, dst.data(), 8, 8, 8, 8, 0, 0, nullptr), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, dst.data(), 0, 8, 8, 8, 0, 0, border), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, dst.data(), 8, 8, 8, -1, 0, 0, border), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, dst.data(), 8, 8, 8, 8, 23, 0, border), 769);
  EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, dst.data(), 8, 8, 8, 8, 0, 23, border), 769);
  EXPECT_EQ(dst, before);
}

// The tap tables hold 32-bit source offsets: a source whose rows span more
// than INT_MAX bytes is refused before any row is read (the claimed rows lie
// far beyond the small buffer), top-down and bottom-up.
TEST(WarpPerspective, SourceSpanBeyondTheOffsetRangeIsRefused) {
  const std::vector<uint8_t> src = noise(8 * 3, 7);
  std::vector<uint8_t> dst(8 * 8 * 3, kGuard);
  const std::vector<uint8_t> before = dst;
  const uint8_t border[3] = {0, 0, 0};
  // (srcH - 1) * 65536 + 24 = 2^31 + 24 > INT_MAX with srcH = 32769.
  for (const int stride : {65536, -65536}) {
    EXPECT_EQ(warpPerspective_v00(src.data(), kIdentity, dst.data(), 8, 32769, 8, 8, stride, 0,
                                  border),
              769)
        << stride;
  }
  EXPECT_EQ(dst, before);
}

}  // namespace
