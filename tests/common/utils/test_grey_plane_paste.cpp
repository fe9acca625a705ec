// The grey-plane pastes and the rectangle growth: the mask fusion's fixed
// values and its blocks against the byte rule over many widths; the edge
// fusion pixel for pixel and spread over a region of another size, its
// 240 cut-off and its refusal of patches below the feather; the same-size
// feather's values at its band edges and its blocks against the per-pixel
// rule; expandRoi's growth, narrowing at the border and sizes never below 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "common/utils/GreyPlanePaste.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

using vrel_test::samePixels;
using vrel_test::TestImage;
using vrel_test::Xorshift;

ImagePlane planeOver(TestImage& pixels) {
  ImagePlane plane{};
  plane.width = static_cast<uint32_t>(pixels.width());
  plane.height = static_cast<uint32_t>(pixels.height());
  plane.stride = static_cast<uint32_t>(pixels.stride());
  plane.data = pixels.data();
  return plane;
}

Image imageOver(TestImage& pixels) {
  Image image{};
  image.width = static_cast<uint32_t>(pixels.width());
  image.height = static_cast<uint32_t>(pixels.height());
  image.numPlane = 1;
  image.plane[0] = planeOver(pixels);
  return image;
}

// A grey plane with a region inside it: `margin` pixels around the region,
// rows padded by 5 bytes past the pixels, guard bytes around it all.
TestImage planeAround(const sRect& region, int margin, uint32_t seed) {
  TestImage plane(region.x + region.w + margin, region.y + region.h + margin, 1,
                  region.x + region.w + margin + 5);
  plane.fillRandom(seed);
  return plane;
}

// Every pixel of `plane` equals `expected`'s, and nothing outside the pixels
// was written.
::testing::AssertionResult sameAndInside(const TestImage& plane, const TestImage& expected) {
  if (!plane.outsideUntouched()) return ::testing::AssertionFailure() << "wrote outside the plane";
  return samePixels(plane, expected);
}

// The byte expected at row r, column c of a region.
struct ExpectedPixel {
  int r, c;
  uint8_t value;
};

// Each listed pixel of the paste's region holds its value, and nothing
// outside the destination's pixels was written.
template <typename Paste, size_t N>
void expectPixels(const Paste& paste, const ExpectedPixel (&pixels)[N]) {
  for (const ExpectedPixel& p : pixels) {
    EXPECT_EQ(p.value, paste.at(p.r, p.c)) << "(" << p.r << ", " << p.c << ")";
  }
  EXPECT_TRUE(paste.dst.outsideUntouched());
}

// ---- Mask fusion ----

uint8_t maskRule(uint8_t m, uint8_t s, uint8_t d) {
  if (m == 0) return d;
  const int weight = m >= 252 ? 255 : m;
  return static_cast<uint8_t>((weight * s + (255 - weight) * d) / 255);
}

TEST(GreyPasteMaskFusion, FixedValuesOnBlocksAndTail) {
  struct Case {
    uint8_t m, s, d, expected;
  };
  const Case cases[] = {
      {0, 200, 37, 37},    {252, 200, 37, 200}, {255, 200, 37, 200}, {128, 255, 0, 128},
      {251, 200, 37, 197}, {1, 255, 0, 1},      {254, 0, 255, 0},
  };
  for (const Case& c : cases) {
    // 37 columns: two blocks of 16 and a tail of 5.
    const sRect rect{2, 1, 37, 3};
    TestImage dst = planeAround(rect, 1, 5);
    for (int r = 0; r < rect.h; ++r) std::fill_n(dst.pixel(rect.x, rect.y + r), rect.w, c.d);
    TestImage mask(rect.w, rect.h, 1);
    mask.fill(c.m);
    std::vector<uint8_t> src(static_cast<size_t>(rect.w * rect.h), c.s);
    Image image = imageOver(dst);
    ImagePlane maskPlane = planeOver(mask);
    ImagePlane srcPlane{};
    srcPlane.data = src.data();
    sRect region = rect;
    paste_gray_with_maskfuse(&image, &maskPlane, &srcPlane, &region, nullptr);
    for (int r = 0; r < rect.h; ++r) {
      for (int col = 0; col < rect.w; ++col) {
        ASSERT_EQ(c.expected, *dst.pixel(rect.x + col, rect.y + r))
            << "m " << int(c.m) << ", s " << int(c.s) << ", d " << int(c.d) << " at " << col;
      }
    }
  }
}

// Each block of 16 mask bytes is all 0, all 252 or more, random, or random
// with 0 and full bytes mixed in, so every shortcut and the general block meet
// the byte rule.
std::vector<uint8_t> blockwiseMask(int width, int height, int stride, Xorshift& rng) {
  std::vector<uint8_t> mask(static_cast<size_t>(stride * height), 0x5A);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const uint32_t kind = (static_cast<uint32_t>(c / 16) + static_cast<uint32_t>(r)) % 4;
      const uint8_t random = rng.nextByte();
      uint8_t m = random;
      if (kind == 0) m = 0;
      if (kind == 1) m = static_cast<uint8_t>(252 + random % 4);
      if (kind == 3 && random % 3 == 0) m = random % 2 == 0 ? 0 : 255;
      mask[static_cast<size_t>(r * stride + c)] = m;
    }
  }
  return mask;
}

TEST(GreyPasteMaskFusion, BlocksGiveTheByteRuleForEveryWidth) {
  Xorshift rng(77);
  for (int width = 1; width <= 70; ++width) {
    const sRect rect{3, 2, width, 4};
    TestImage dst = planeAround(rect, 2, 100 + width);
    TestImage expected = dst;
    const int maskStride = width + 9;  // the mask rows at their own stride
    std::vector<uint8_t> mask = blockwiseMask(width, rect.h, maskStride, rng);
    std::vector<uint8_t> src = vrel_test::noise(static_cast<size_t>(width * rect.h), 300 + width);
    for (int r = 0; r < rect.h; ++r) {
      for (int c = 0; c < width; ++c) {
        uint8_t* d = expected.pixel(rect.x + c, rect.y + r);
        *d = maskRule(mask[r * maskStride + c], src[r * width + c], *d);
      }
    }
    Image image = imageOver(dst);
    ImagePlane maskPlane{};
    maskPlane.stride = static_cast<uint32_t>(maskStride);
    maskPlane.data = mask.data();
    ImagePlane srcPlane{};
    srcPlane.stride = 4096;  // not read: the source rows are packed
    srcPlane.data = src.data();
    sRect region = rect;
    paste_gray_with_maskfuse(&image, &maskPlane, &srcPlane, &region, nullptr);
    ASSERT_TRUE(sameAndInside(dst, expected)) << "width " << width;
  }
}

// ---- Edge fusion ----

constexpr float kStep = 1.0f / 48.0f;
constexpr float kCorner = 1.0f / 2304.0f;

// trunc(fma(weight, p - d, d)) for d below 240, `times` times over.
uint8_t fused(uint8_t d, uint8_t p, float weight, int times = 1) {
  for (int i = 0; i < times; ++i) {
    const float v = std::fmaf(weight, static_cast<float>(p - d), static_cast<float>(d));
    d = static_cast<uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f));
  }
  return d;
}

// The distance into the feather of patch coordinate i when the patch keeps
// its size: i in the first 48, size - i from max(48, size - 48) on.
std::optional<int> sameSizeDistance(int i, int size) {
  if (i < 48) return i;
  if (i >= std::max(48, size - 48)) return size - i;
  return std::nullopt;
}

uint8_t edgeRule(uint8_t d, uint8_t p, std::optional<int> row, std::optional<int> column) {
  if (d >= 240) return d;
  if (!row && !column) return p;
  if (row && column) return fused(d, p, (static_cast<float>(*row) * kCorner) * *column);
  return fused(d, p, static_cast<float>(row ? *row : *column) * kStep);
}

struct EdgePaste {
  TestImage dst;
  TestImage patch;
  sRect rect;

  // A plane of destination bytes d around the region and a tight patch of
  // bytes p (nothing after its last byte, so an over-read is caught).
  EdgePaste(sRect region, int patchWidth, int patchHeight, uint8_t d, uint8_t p)
      : dst(planeAround(region, 3, 1)), patch(patchWidth, patchHeight, 1, 0, 0), rect(region) {
    dst.fill(d);
    patch.fill(p);
  }
  void run() {
    Image image = imageOver(dst);
    sRect region = rect;
    paste_gray_with_edgefuse(&image, patch.data(), patch.width(), patch.height(), patch.stride(),
                             &region);
  }
  uint8_t at(int r, int c) const { return *dst.pixel(rect.x + c, rect.y + r); }
};

TEST(GreyPasteEdgeFusion, SameSizeValuesAcrossTheFeather) {
  // Bands of rows and of columns: [0, 48), [48, 72), [72, 120).
  EdgePaste paste({4, 3, 120, 120}, 120, 120, 40, 200);
  // Destination bytes of 240 and up stay even where the patch is copied.
  *paste.dst.pixel(4 + 60, 3 + 60) = 240;
  *paste.dst.pixel(4 + 61, 3 + 60) = 239;
  *paste.dst.pixel(4 + 61, 3 + 24) = 255;
  paste.run();
  const ExpectedPixel pixels[] = {
      {0, 0, 40},      // corner, weight 0
      {0, 60, 40},     // first row, weight 0
      {24, 0, 40},     // first column, weight 0
      {24, 60, 120},   // top band: 24 / 48
      {47, 47, 193},   // corner band: (47 / 2304) x 47
      {48, 48, 200},   // first copied pixel
      {71, 71, 200},   // last copied pixel
      {60, 119, 43},   // right band: (120 - 119) / 48
      {119, 119, 40},  // bottom right: (1 / 2304) x 1
      {119, 60, 43},   // bottom band: (120 - 119) / 48
      {60, 60, 240},   // kept: 240
      {60, 61, 200},   // 239 is copied over
      {24, 61, 255},   // kept: 255
  };
  expectPixels(paste, pixels);
}

// Sizes on both sides of 96, where the far band starts at 48 instead of
// size - 48, with random bytes on both sides (many destination bytes of 240 or
// more among them).
TEST(GreyPasteEdgeFusion, SameSizeFollowsTheBandsForEverySize) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{48, 48}, {60, 50}, {96, 96}, {97, 130}, {150, 49}, {49, 97}};
  for (const Size& size : sizes) {
    const sRect rect{5, 2, size.w, size.h};
    TestImage dst = planeAround(rect, 4, 11 + size.w);
    TestImage patch = TestImage::tight(size.w, size.h, 1, 23 + size.h, size.w + 3);
    TestImage expected = dst;
    for (int r = 0; r < size.h; ++r) {
      for (int c = 0; c < size.w; ++c) {
        uint8_t* d = expected.pixel(rect.x + c, rect.y + r);
        *d = edgeRule(*d, *patch.pixel(c, r), sameSizeDistance(r, size.h),
                      sameSizeDistance(c, size.w));
      }
    }
    Image image = imageOver(dst);
    sRect region = rect;
    paste_gray_with_edgefuse(&image, patch.data(), size.w, size.h, patch.stride(), &region);
    ASSERT_TRUE(sameAndInside(dst, expected)) << size.w << "x" << size.h;
  }
}

// Patch pixel (r, c) lands on (trunc(2r), trunc(2c)); the weights take the
// landed row and column, the far bands the patch's own size less them, so
// they pass 1 (held at 255) and fall below 0 (held at 0).
TEST(GreyPasteEdgeFusion, LargerRegionSpreadsThePatch) {
  EdgePaste paste({6, 2, 200, 200}, 100, 100, 40, 200);
  paste.run();
  const ExpectedPixel pixels[] = {
      {0, 0, 40},       // from (0, 0): weight 0
      {1, 1, 40},       // no patch pixel lands here
      {20, 20, 67},     // from (10, 10): (20 / 2304) x 20
      {20, 100, 106},   // from (10, 50): 20 / 48
      {60, 100, 240},   // from (30, 50): 60 / 48
      {94, 100, 255},   // from (47, 50): 94 / 48, past 255
      {100, 100, 200},  // from (50, 50): copied
      {190, 100, 0},    // from (95, 50): (100 - 190) / 48, below 0
  };
  expectPixels(paste, pixels);
}

// A 60 x 200 patch over a 60 x 100 region: patch rows 100 and 101 land on row
// 50, and columns 12 to 47 lie in both the left and the right band, so a
// pixel there is fused four times.
TEST(GreyPasteEdgeFusion, OverlappingBandsFuseTheirSharedPixelsTwice) {
  EdgePaste paste({1, 1, 60, 100}, 60, 200, 40, 200);
  paste.run();
  struct Point {
    int c;
    float weight;
    int times;
  };
  const Point points[] = {
      {5, 5 * kStep, 2},    // left band only
      {30, 30 * kStep, 4},  // both bands, (60 - 30) / 48 in the right one
      {55, 5 * kStep, 2},   // right band only
  };
  for (const Point& p : points) {
    EXPECT_EQ(fused(40, 200, p.weight, p.times), paste.at(50, p.c)) << "column " << p.c;
  }
  EXPECT_TRUE(paste.dst.outsideUntouched());
}

TEST(GreyPasteEdgeFusion, PatchBelowTheFeatherIsRefused) {
  struct Case {
    int patchW, patchH, rectW, rectH;
    bool pasted;
  };
  const Case cases[] = {
      {47, 100, 47, 100, false}, {100, 47, 100, 47, false}, {47, 47, 94, 94, false},
      {0, 0, 50, 50, false},     {48, 48, 48, 48, true},    {48, 48, 96, 96, true},
  };
  for (const Case& c : cases) {
    EdgePaste paste({2, 2, c.rectW, c.rectH}, c.patchW, c.patchH, 40, 200);
    const TestImage before = paste.dst;
    paste.run();
    EXPECT_TRUE(paste.dst.outsideUntouched());
    EXPECT_EQ(c.pasted, paste.dst.pixels() != before.pixels())
        << c.patchW << "x" << c.patchH << " onto " << c.rectW << "x" << c.rectH;
  }
}

// ---- Same-size feather ----

std::optional<int> featherFactor(int i, int size, int b) {
  if (i < b) return i;
  if (i >= std::max(b, size - b)) return size - i;
  return std::nullopt;
}

uint8_t featherRule(int r, int c, int w, int h, uint8_t s, uint8_t d) {
  const int b = static_cast<int>(0.05 * w);
  const std::optional<int> fr = featherFactor(r, h, b), fc = featherFactor(c, w, b);
  const float diff = static_cast<float>(s) - static_cast<float>(d);
  float v = s;
  if (fr && fc) {
    const float product = static_cast<float>(*fc) * static_cast<float>(*fr) * diff;
    v = std::fmaf(product, 1.0f / static_cast<float>(b * b), d);
  } else if (fr || fc) {
    v = std::fmaf(diff * static_cast<float>(fr ? *fr : *fc), 1.0f / static_cast<float>(b), d);
  }
  return static_cast<uint8_t>(v);
}

struct SameSizePaste {
  TestImage src, dst;
  sRect rect;

  SameSizePaste(sRect region, uint32_t seed)
      : src(region.x + region.w + 2, region.y + region.h + 3, 1, region.x + region.w + 11),
        dst(region.x + region.w + 2, region.y + region.h + 3, 1, region.x + region.w + 6),
        rect(region) {
    src.fillRandom(seed);
    dst.fillRandom(seed + 1);
  }
  void run() {
    ImagePlane srcPlane = planeOver(src), dstPlane = planeOver(dst);
    sRect region = rect;
    paste_gray_with_edgefuse_same_size_image(&srcPlane, &dstPlane, &region);
  }
  uint8_t at(int r, int c) const { return *dst.pixel(rect.x + c, rect.y + r); }
};

TEST(GreyPasteSameSize, ValuesAtTheBandEdgesOfAHundredWideRegion) {
  SameSizePaste paste({3, 2, 100, 40}, 9);  // b = 5
  paste.src.fill(200);
  paste.dst.fill(40);
  *paste.dst.pixel(3 + 50, 2 + 20) = 250;  // no cut-off here
  *paste.src.pixel(3 + 99, 2 + 21) = 0;
  *paste.dst.pixel(3 + 99, 2 + 21) = 255;
  paste.run();
  const ExpectedPixel pixels[] = {
      {20, 0, 40},    // factor 0
      {20, 4, 168},   // 40 + 160 x 4 / 5
      {20, 5, 200},   // the first copied column
      {20, 94, 200},  // the last copied column
      {20, 95, 200},  // 40 + 160 x 5 / 5
      {20, 99, 72},   // trunc(d + (s - d) / 5)
      {21, 99, 204},  // trunc(255 + (0 - 255) / 5)
      {20, 50, 200},  // 250 copied over
      {0, 50, 40},    // first row: factor 0
      {2, 50, 104},   // 40 + 160 x 2 / 5
      {2, 2, 65},     // 40 + 160 x 2 x 2 / 25
      {39, 50, 72},   // last row: 40 + 160 x 1 / 5
      {5, 50, 200},   // the first copied row
  };
  expectPixels(paste, pixels);
}

TEST(GreyPasteSameSize, NarrowRegionIsCopied) {
  SameSizePaste paste({4, 1, 19, 6}, 31);  // b = trunc(0.95) = 0
  TestImage expected = paste.dst;
  for (int r = 0; r < 6; ++r) {
    std::copy_n(paste.src.pixel(4, 1 + r), 19, expected.pixel(4, 1 + r));
  }
  paste.run();
  EXPECT_TRUE(sameAndInside(paste.dst, expected));
}

// Every width up to 70 (blocks of 16 in the top and bottom rows' middle
// spans) and widths from 320 up (the side bands themselves 16 or more wide),
// with heights that give every row band, and heights below 2b and below b
// (which touch their own rows only).
TEST(GreyPasteSameSize, BlocksGiveThePixelRuleForEveryWidth) {
  struct Size {
    int w, h;
  };
  std::vector<Size> sizes;
  for (int w = 1; w <= 70; ++w) sizes.push_back({w, 2 * static_cast<int>(0.05 * w) + 3});
  for (int w : {319, 320, 321, 340, 660}) sizes.push_back({w, 2 * static_cast<int>(0.05 * w) + 3});
  for (int h : {1, 3, 5, 6, 9}) sizes.push_back({100, h});
  for (int h : {2, 16, 17, 20}) sizes.push_back({340, h});
  for (const Size& size : sizes) {
    SameSizePaste paste({2, 3, size.w, size.h}, 1000 + size.w * 7 + size.h);
    TestImage expected = paste.dst;
    for (int r = 0; r < size.h; ++r) {
      for (int c = 0; c < size.w; ++c) {
        uint8_t* d = expected.pixel(2 + c, 3 + r);
        *d = featherRule(r, c, size.w, size.h, *paste.src.pixel(2 + c, 3 + r), *d);
      }
    }
    paste.run();
    ASSERT_TRUE(sameAndInside(paste.dst, expected)) << size.w << "x" << size.h;
  }
}

// ---- Missing inputs ----

TEST(GreyPaste, MissingInputsAndEmptyRegionsChangeNothing) {
  TestImage plane(64, 64, 1, 70);
  plane.fillRandom(3);
  TestImage other = TestImage::tight(64, 64, 1, 4);
  const TestImage before = plane;
  Image image = imageOver(plane);
  Image noData = image;
  noData.plane[0].data = nullptr;
  ImagePlane dstPlane = planeOver(plane), srcPlane = planeOver(other);
  ImagePlane empty{};
  const sRect regions[] = {{0, 0, 0, 50}, {0, 0, 50, 0}, {0, 0, -5, 50}, {0, 0, 50, -5}};
  for (sRect region : regions) {
    paste_gray_with_maskfuse(&image, &srcPlane, &srcPlane, &region, nullptr);
    paste_gray_with_edgefuse(&image, other.data(), 64, 64, 64, &region);
    paste_gray_with_edgefuse_same_size_image(&srcPlane, &dstPlane, &region);
  }
  sRect region{0, 0, 60, 60};
  paste_gray_with_maskfuse(nullptr, &srcPlane, &srcPlane, &region, nullptr);
  paste_gray_with_maskfuse(&noData, &srcPlane, &srcPlane, &region, nullptr);
  paste_gray_with_maskfuse(&image, &empty, &srcPlane, &region, nullptr);
  paste_gray_with_maskfuse(&image, &srcPlane, &srcPlane, nullptr, nullptr);
  paste_gray_with_edgefuse(nullptr, other.data(), 64, 64, 64, &region);
  paste_gray_with_edgefuse(&noData, other.data(), 64, 64, 64, &region);
  paste_gray_with_edgefuse(&image, nullptr, 64, 64, 64, &region);
  paste_gray_with_edgefuse(&image, other.data(), 64, 64, 64, nullptr);
  paste_gray_with_edgefuse_same_size_image(nullptr, &dstPlane, &region);
  paste_gray_with_edgefuse_same_size_image(&srcPlane, &empty, &region);
  paste_gray_with_edgefuse_same_size_image(&srcPlane, &dstPlane, nullptr);
  expandRoi(nullptr, 1.0f, 64, 64);
  EXPECT_TRUE(sameAndInside(plane, before));
}

// ---- expandRoi ----

struct RoiCase {
  const char* name;
  sRect in;
  float ratio;
  sRect expected;
};

TEST(GreyPasteExpandRoi, GrowsAboutTheCentreAndNarrowsAtTheBorder) {
  // In a 100 x 100 image.
  const RoiCase cases[] = {
      {"inside, ratio 1", {10, 20, 30, 40}, 1.0f, {10, 20, 30, 40}},
      {"inside, odd sizes", {11, 21, 31, 41}, 1.0f, {11, 21, 31, 41}},
      {"x 0, even w", {0, 20, 30, 40}, 1.0f, {1, 20, 28, 40}},
      {"grown by half", {40, 40, 20, 20}, 1.5f, {35, 35, 30, 30}},
      {"halved", {20, 20, 40, 40}, 0.5f, {30, 30, 20, 20}},
      {"doubled into the right border", {70, 40, 20, 20}, 2.0f, {61, 30, 38, 40}},
      {"starting left of the image", {-10, 10, 30, 20}, 1.0f, {1, 10, 18, 20}},
      {"reaching past the right edge", {80, 10, 30, 20}, 1.0f, {80, 10, 19, 20}},
      {"one pixel at the corner", {0, 0, 1, 1}, 1.0f, {0, 0, 0, 0}},
  };
  for (const RoiCase& c : cases) {
    sRect rect = c.in;
    expandRoi(&rect, c.ratio, 100, 100);
    EXPECT_EQ(c.expected.x, rect.x) << c.name;
    EXPECT_EQ(c.expected.y, rect.y) << c.name;
    EXPECT_EQ(c.expected.w, rect.w) << c.name;
    EXPECT_EQ(c.expected.h, rect.h) << c.name;
  }
}

TEST(GreyPasteExpandRoi, SizesNeverFallBelowZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int start : {-50, -1, 0, 1, 50, 98, 99, 100, 150}) {
    for (int length : {-20, 0, 1, 2, 3, 10, 200}) {
      for (float ratio : {-2.0f, 0.0f, 0.5f, 1.0f, 3.0f, 1e12f, nan}) {
        sRect rect{start, start, length, length};
        expandRoi(&rect, ratio, 100, 80);
        EXPECT_GE(rect.w, 0) << start << " " << length << " " << ratio;
        EXPECT_GE(rect.h, 0) << start << " " << length << " " << ratio;
      }
    }
  }
}

}  // namespace
