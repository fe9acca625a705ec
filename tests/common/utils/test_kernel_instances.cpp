// One check per kernel family that the instance the header spells is the
// right one: the channel count (a padded destination whose padding must stay
// untouched, pixels whose channels differ), the interpolation or filter size,
// and where a pixel lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/utils/PipelineKernels.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

namespace k = vrel::kernels;
using qel::RotateMode;
using vrel_test::runResize;
using vrel_test::TestImage;

// A packed-or-padded image whose pixel (x, y) channel c holds 10 * (W * y + x) + c.
TestImage numbered(int w, int h, int channels, int stride = 0) {
  TestImage image(w, h, channels, stride);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c) {
        image.pixel(x, y)[c] = static_cast<uint8_t>(10 * (w * y + x) + c);
      }
    }
  }
  return image;
}

std::vector<uint8_t> pixelOf(const TestImage& image, int x, int y) {
  return std::vector<uint8_t>(image.pixel(x, y), image.pixel(x, y) + image.channels());
}

// ---------------------------------------------------------------------------
// Resize. A 3 x 3 shrink to one pixel: bilinear takes the centre pixel, area
// the mean of all nine.

TEST(PipelineKernelsResize, BilinearFrontsTakeTheCentrePixelOfAThirdSizeShrink) {
  const TestImage rgba = numbered(3, 3, 4, 16);
  EXPECT_EQ(pixelOf(runResize(k::resizeRgbaBilinear, rgba, 1, 1, 8), 0, 0), pixelOf(rgba, 1, 1));
  const TestImage gray = numbered(3, 3, 1, 5);
  EXPECT_EQ(pixelOf(runResize(k::resizeGrayBilinear, gray, 1, 1, 4), 0, 0), pixelOf(gray, 1, 1));
}

TEST(PipelineKernelsResize, RgbAreaFrontAveragesEachChannelOverTheArea) {
  const TestImage rgb = numbered(3, 3, 3, 11);
  // Channel c over the nine pixels: 10 * (0 + ... + 8) / 9 + c = 40 + c.
  EXPECT_EQ(pixelOf(runResize(k::resizeRgbArea, rgb, 1, 1, 5), 0, 0),
            (std::vector<uint8_t>{40, 41, 42}));
}

// An enlarged step edge: bicubic overshoots on both sides, bilinear stays
// between the two levels.
TEST(PipelineKernelsResize, BicubicFrontOvershootsAStepWhereBilinearDoesNot) {
  TestImage step(8, 8, 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) *step.pixel(x, y) = x < 4 ? 50 : 200;
  }
  const auto range = [](const TestImage& image) {
    const std::vector<uint8_t> p = image.pixels();
    return std::make_pair(*std::min_element(p.begin(), p.end()),
                          *std::max_element(p.begin(), p.end()));
  };
  const auto bilinear = range(runResize(k::resizeGrayBilinear, step, 20, 20, 24));
  EXPECT_EQ(bilinear.first, 50);
  EXPECT_EQ(bilinear.second, 200);
  const auto bicubic = range(runResize(k::resizeGrayBicubic, step, 20, 20, 24));
  EXPECT_LT(bicubic.first, 50);
  EXPECT_GT(bicubic.second, 200);
}

// ---------------------------------------------------------------------------
// Rectangle copies.

TEST(PipelineKernelsCopy, RectangleMovesFromItsSourceOffsetsToItsDestinationOffsets) {
  const TestImage src = numbered(4, 3, 3, 14);
  TestImage dst(5, 4, 3, 17);
  dst.fill(0);
  // Two pixels of source rows 0 and 1 from column 1, to column 2 of rows 2 and 3.
  k::copyRect(src.data(), dst.data(), src.stride(), dst.stride(), 2 * 3, 2, 1 * 3, 0, 2 * 3, 2);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 2;
      EXPECT_EQ(pixelOf(dst, x, y),
                inside ? pixelOf(src, x - 1, y - 2) : std::vector<uint8_t>(3, 0))
          << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(dst.outsideUntouched());

  TestImage rows(4, 3, 3, 13);
  k::copyRows(src.data(), rows.data(), 4 * 3, 3, src.stride(), rows.stride());
  EXPECT_EQ(rows.pixels(), src.pixels());
  EXPECT_TRUE(rows.outsideUntouched());
}

// ---------------------------------------------------------------------------
// Rotation of a 3 x 2 image for every pixel size.

template <int Channels>
void checkQuarterTurns() {
  SCOPED_TRACE(testing::Message() << Channels << " bytes per pixel");
  const TestImage src = numbered(3, 2, Channels);
  struct Landing {
    RotateMode mode;
    int x, y;  // where source pixel (0, 0) lands in the 2 x 3 result
  };
  for (const Landing l : {Landing{RotateMode::ROTATE_90_CW, 1, 0},
                          Landing{RotateMode::ROTATE_90_CCW, 0, 2}}) {
    TestImage dst(2, 3, Channels, 2 * Channels + 3);
    ASSERT_TRUE(k::rotateQuarter<Channels>(l.mode, src.data(), dst.data(), 3, 2, src.stride(),
                                           dst.stride()));
    EXPECT_EQ(pixelOf(dst, l.x, l.y), pixelOf(src, 0, 0)) << static_cast<int>(l.mode);
    EXPECT_TRUE(dst.outsideUntouched());
  }
  // The other modes are no quarter turn: refused, nothing written.
  for (const RotateMode mode : {RotateMode::NONE, RotateMode::ROTATE_180}) {
    TestImage dst(2, 3, Channels);
    dst.fill(vrel_test::kGuard);
    EXPECT_FALSE(k::rotateQuarter<Channels>(mode, src.data(), dst.data(), 3, 2, src.stride(),
                                            dst.stride()));
    EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.pixels().size(), vrel_test::kGuard));
  }
}

template <int Channels>
void checkHalfTurns() {
  SCOPED_TRACE(testing::Message() << Channels << " bytes per pixel");
  const TestImage src = numbered(3, 2, Channels);
  TestImage half(3, 2, Channels, 3 * Channels + 1);
  ASSERT_EQ(k::rotateHalf<Channels>(src.data(), half.data(), 3, 2, src.stride(), half.stride()), 0);
  EXPECT_EQ(pixelOf(half, 2, 1), pixelOf(src, 0, 0));
  EXPECT_TRUE(half.outsideUntouched());

  TestImage copy(3, 2, Channels, 3 * Channels + 1);
  ASSERT_EQ(k::rotateCopy<Channels>(src.data(), copy.data(), 3, 2, src.stride(), copy.stride()), 0);
  EXPECT_EQ(copy.pixels(), src.pixels());
  EXPECT_TRUE(copy.outsideUntouched());

  // Row reversal, out of place and as a swap of two rows.
  TestImage line(3, 1, Channels);
  k::reverseRow<Channels>(line.data(), src.row(0), 3);
  EXPECT_EQ(pixelOf(line, 2, 0), pixelOf(src, 0, 0));
  EXPECT_EQ(pixelOf(line, 0, 0), pixelOf(src, 2, 0));
  EXPECT_TRUE(line.outsideUntouched());

  TestImage swapped = numbered(3, 2, Channels);
  k::swapReversedRows<Channels>(swapped.row(0), swapped.row(1), 3);
  EXPECT_EQ(swapped.pixels(), half.pixels());
}

TEST(PipelineKernelsRotate, QuarterTurnsLandPixelZeroForEveryPixelSize) {
  checkQuarterTurns<1>();
  checkQuarterTurns<3>();
  checkQuarterTurns<4>();
}

TEST(PipelineKernelsRotate, HalfTurnCopyAndRowReversalForEveryPixelSize) {
  checkHalfTurns<1>();
  checkHalfTurns<3>();
  checkHalfTurns<4>();
}

// ---------------------------------------------------------------------------
// Alpha fusion.

TEST(PipelineKernelsFusion, ScalarAlphaBlendsBytesAndRefusesAnAlphaAboveOne) {
  const std::vector<uint8_t> s1 = {0, 100, 255, 7}, s2 = {255, 50, 0, 8};
  std::vector<uint8_t> dst(4, 0);
  ASSERT_EQ(k::alphaBlend(s1.data(), s2.data(), 0.5f, dst.data(), 4, 1, 0, 0, 0), 0);
  EXPECT_EQ(dst, (std::vector<uint8_t>{128, 75, 128, 8}));  // (x + y + 1) >> 1
  EXPECT_EQ(k::alphaBlend(s1.data(), s2.data(), 1.5f, dst.data(), 4, 1, 0, 0, 0), 769);
}

TEST(PipelineKernelsFusion, MaskWeighsAllFourChannelsOfItsPixel) {
  const TestImage s1 = numbered(3, 1, 4);
  TestImage s2(3, 1, 4);
  s2.fill(0);
  const std::vector<uint8_t> mask = {255, 0, 255};
  TestImage dst(3, 1, 4, 13);
  ASSERT_EQ(k::alphaBlendRgbaMasked(s1.data(), s2.data(), mask.data(), dst.data(), 3, 1,
                                    s1.stride(), s2.stride(), 3, dst.stride()),
            0);
  EXPECT_EQ(pixelOf(dst, 0, 0), pixelOf(s1, 0, 0));
  EXPECT_EQ(pixelOf(dst, 1, 0), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(pixelOf(dst, 2, 0), pixelOf(s1, 2, 0));
  EXPECT_TRUE(dst.outsideUntouched());
}

// ---------------------------------------------------------------------------
// YUV: a grey RGBA image becomes luma of its level and neutral chroma, and
// comes back as four-byte pixels with opaque alpha or as three-byte pixels.

TEST(PipelineKernelsYuv, GreyRoundTripThroughFourAndThreeBytePixels) {
  constexpr int W = 4, H = 2;
  TestImage rgba(W, H, 4);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      uint8_t* p = rgba.pixel(x, y);
      p[0] = p[1] = p[2] = 100;
      p[3] = static_cast<uint8_t>(x);  // not read
    }
  }
  TestImage luma(W, H, 1, W + 3), chroma(W, H / 2, 1, W + 5);
  k::rgbaToYuv420(rgba.data(), luma.data(), chroma.data(), W, H, rgba.stride(), luma.stride(),
                  chroma.stride());
  EXPECT_EQ(luma.pixels(), std::vector<uint8_t>(W * H, 100));
  EXPECT_EQ(chroma.pixels(), std::vector<uint8_t>(W * H / 2, 128));
  EXPECT_TRUE(luma.outsideUntouched());
  EXPECT_TRUE(chroma.outsideUntouched());

  TestImage backRgba(W, H, 4, 4 * W + 3);
  k::yuv420ToRgba(luma.data(), chroma.data(), backRgba.data(), W, H, luma.stride(),
                  chroma.stride(), backRgba.stride());
  TestImage backRgb(W, H, 3, 3 * W + 2);
  k::yuv420ToRgb(luma.data(), chroma.data(), backRgb.data(), W, H, luma.stride(), chroma.stride(),
                 backRgb.stride());
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      EXPECT_EQ(pixelOf(backRgba, x, y), (std::vector<uint8_t>{100, 100, 100, 255}));
      EXPECT_EQ(pixelOf(backRgb, x, y), (std::vector<uint8_t>{100, 100, 100}));
    }
  }
  EXPECT_TRUE(backRgba.outsideUntouched());
  EXPECT_TRUE(backRgb.outsideUntouched());
}

// ---------------------------------------------------------------------------
// Smooth patching without a border copies the patch to its position.

template <typename Patch>
void checkPatchPlacement(Patch patchFn, int channels) {
  SCOPED_TRACE(testing::Message() << channels << " channels");
  const TestImage patch = numbered(2, 2, channels);
  TestImage image(4, 3, channels, 4 * channels + 3);
  image.fill(1);
  patchFn(patch.data(), image.data(), 2, 2, 4, 3, patch.stride(), image.stride(), 1, 1, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1;
      EXPECT_EQ(pixelOf(image, x, y),
                inside ? pixelOf(patch, x - 1, y - 1) : std::vector<uint8_t>(channels, 1))
          << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(image.outsideUntouched());
}

TEST(PipelineKernelsPatching, BorderlessPatchLandsAtItsPositionInRgbAndRgba) {
  checkPatchPlacement(k::smoothPatchRgb, 3);
  checkPatchPlacement(k::smoothPatchRgba, 4);
}

// ---------------------------------------------------------------------------
// Box filters: an impulse of 255 in one channel spreads over the window's
// radius and no further, at 255 / window area, rounded.

struct BoxCase {
  const char* name;
  int channels;
  int radius;
  int level;  // round(255 / (2 radius + 1)^2)
};

void runBox(const BoxCase& c, const TestImage& src, TestImage& dst) {
  const int w = src.width(), h = src.height(), ss = src.stride(), ds = dst.stride();
  if (c.channels == 1) {
    EXPECT_EQ(k::boxFilterGray(src.data(), dst.data(), w, h, ss, ds, c.radius), 0);
  } else if (c.radius == 1) {
    k::boxFilterRgb3x3(src.data(), dst.data(), w, h, ss, ds);
  } else if (c.radius == 2) {
    k::boxFilterRgb5x5(src.data(), dst.data(), w, h, ss, ds);
  } else {
    EXPECT_EQ(k::boxFilterRgb9x9(src.data(), dst.data(), w, h, ss, ds), 0);
  }
}

TEST(PipelineKernelsBoxFilter, ImpulseSpreadsOverTheWindowOfEachFilter) {
  const BoxCase cases[] = {
      {"rgb 3x3", 3, 1, 28}, {"rgb 5x5", 3, 2, 10}, {"rgb 9x9", 3, 4, 3},
      {"gray r1", 1, 1, 28}, {"gray r2", 1, 2, 10}, {"gray r3", 1, 3, 5},
  };
  constexpr int N = 13, kCentre = 6;
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int hot = c.channels - 1;  // the impulse sits in the last channel
    TestImage src(N, N, c.channels, N * c.channels + 2);
    src.fill(0);
    src.pixel(kCentre, kCentre)[hot] = 255;
    TestImage dst(N, N, c.channels, N * c.channels + 5);
    runBox(c, src, dst);
    for (int d = 0; d <= kCentre; ++d) {
      const int expected = d <= c.radius ? c.level : 0;
      EXPECT_EQ(dst.pixel(kCentre + d, kCentre - d)[hot], expected) << "distance " << d;
      for (int ch = 0; ch < hot; ++ch) EXPECT_EQ(dst.pixel(kCentre + d, kCentre - d)[ch], 0);
    }
    EXPECT_TRUE(dst.outsideUntouched());
  }
}

// ---------------------------------------------------------------------------
// Perspective warp: a shift one pixel right moves every pixel and fills the
// first column with the border colour.

TEST(PipelineKernelsWarp, ShiftMovesThreeChannelPixelsAndFillsTheBorder) {
  const TestImage src = numbered(4, 3, 3, 14);
  TestImage dst(4, 3, 3, 15);
  const float shift[9] = {1, 0, 1, 0, 1, 0, 0, 0, 1};
  const uint8_t border[3] = {7, 8, 9};
  ASSERT_EQ(k::warpPerspectiveRgb(src.data(), shift, dst.data(), 4, 3, 4, 3, src.stride(),
                                  dst.stride(), border),
            0);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(pixelOf(dst, 0, y), (std::vector<uint8_t>{7, 8, 9})) << "row " << y;
    for (int x = 1; x < 4; ++x) EXPECT_EQ(pixelOf(dst, x, y), pixelOf(src, x - 1, y));
  }
  EXPECT_TRUE(dst.outsideUntouched());
}

}  // namespace
