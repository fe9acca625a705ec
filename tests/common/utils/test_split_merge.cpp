// RGB and RGBA pixels converted one into the other over packed rows, with
// guard bytes around both images: nothing is written outside them. The
// vector conversions behind them (and the plane split and merge) are
// compared with the per-pixel loops they replaced on runs of every length
// around the 16-pixel block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/utils/ChannelConversions.h"
#include "common/utils/SplitMerge.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;
namespace channels = vrel::channels;

TEST(SplitMerge, MergeOfOnePixelAddsOpaqueAlpha) {
  TestImage rgb(1, 1, 3);
  TestImage rgba(1, 1, 4);
  rgb.setRows({10, 20, 30});
  EXPECT_EQ(split_merge_RGBA(rgba.data(), rgb.data(), nullptr, 1, 1, true), 0);
  EXPECT_EQ(rgba.pixels(), (std::vector<uint8_t>{10, 20, 30, 255}));
  EXPECT_TRUE(rgba.outsideUntouched());
}

TEST(SplitMerge, MergeThenSplitGivesTheColoursBack) {
  constexpr int kW = 7;
  constexpr int kH = 5;
  const TestImage source = TestImage::tight(kW, kH, 3, 11);
  TestImage rgb(kW, kH, 3);
  rgb.setRows(source.pixels());
  TestImage rgba(kW, kH, 4);
  ASSERT_EQ(split_merge_RGBA(rgba.data(), rgb.data(), nullptr, kW, kH, true), 0);
  const std::vector<uint8_t> merged = rgba.pixels();
  for (int i = 0; i < kW * kH; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(merged[4 * i], source.pixels()[3 * i]);
    EXPECT_EQ(merged[4 * i + 1], source.pixels()[3 * i + 1]);
    EXPECT_EQ(merged[4 * i + 2], source.pixels()[3 * i + 2]);
    EXPECT_EQ(merged[4 * i + 3], 255);
  }

  // The split drops the fourth byte whatever it holds.
  rgba.setRows(vrel_test::noise(4 * kW * kH, 12));
  const std::vector<uint8_t> four = rgba.pixels();
  ASSERT_EQ(split_merge_RGBA(rgba.data(), rgb.data(), nullptr, kW, kH, false), 0);
  const std::vector<uint8_t> three = rgb.pixels();
  for (int i = 0; i < kW * kH; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(three[3 * i], four[4 * i]);
    EXPECT_EQ(three[3 * i + 1], four[4 * i + 1]);
    EXPECT_EQ(three[3 * i + 2], four[4 * i + 2]);
  }
  EXPECT_EQ(rgba.pixels(), four);
  EXPECT_TRUE(rgb.outsideUntouched());
  EXPECT_TRUE(rgba.outsideUntouched());
}

TEST(SplitMerge, NoPixelOrNoImageWritesNothing) {
  struct Case {
    int width, height;
    bool withImages;
  };
  for (const Case& c : {Case{0, 4, true}, Case{4, 0, true}, Case{-1, 4, true}, Case{4, -2, true},
                        Case{4, 4, false}}) {
    for (bool merge : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " images "
                                      << c.withImages << " merge " << merge);
      TestImage rgb = TestImage::tight(4, 4, 3, 21);
      TestImage rgba = TestImage::tight(4, 4, 4, 22);
      const std::vector<uint8_t> rgbBefore = rgb.pixels();
      const std::vector<uint8_t> rgbaBefore = rgba.pixels();
      EXPECT_EQ(split_merge_RGBA(c.withImages ? rgba.data() : nullptr,
                                 c.withImages ? rgb.data() : nullptr, nullptr, c.width, c.height,
                                 merge),
                0);
      EXPECT_EQ(rgb.pixels(), rgbBefore);
      EXPECT_EQ(rgba.pixels(), rgbaBefore);
    }
  }
}

// ---- the vector conversions against the per-pixel loops ---------------------

// The per-pixel loop split_merge_RGBA ran before the vector conversions.
void referenceSplitMerge(unsigned char* rgba, unsigned char* rgb, int width, int height,
                         bool merge) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < pixels; ++i) {
    unsigned char* four = rgba + 4 * i;
    unsigned char* three = rgb + 3 * i;
    if (merge) {
      four[0] = three[0];
      four[1] = three[1];
      four[2] = three[2];
      four[3] = 255;
    } else {
      three[0] = four[0];
      three[1] = four[1];
      three[2] = four[2];
    }
  }
}

// The per-pixel loops of the crop's alpha drop after a half turn and of the
// enlarging resize's plane split and merge.
void referenceReversedDrop(const uint8_t* rgba, uint8_t* rgb, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = rgba[4 * (pixels - 1 - i) + c];
  }
}

void referenceSplit(const uint8_t* rgb, uint8_t* const planes[3], size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) planes[c][i] = rgb[3 * i + c];
  }
}

void referenceMerge(const uint8_t* const planes[3], uint8_t* rgb, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = planes[c][i];
  }
}

// One run of pixels, the images one row of them; three planes are the three
// rows of a one-channel image.
struct PixelRun {
  const TestImage& src;
  TestImage& dst;
  size_t pixels() const { return static_cast<size_t>(src.width()); }
};

struct Conversion {
  const char* name;
  int srcChannels, srcRows;
  int dstChannels, dstRows;
  void (*fast)(const PixelRun&);
  void (*reference)(const PixelRun&);
};

const Conversion kConversions[] = {
    {"RgbToRgba", 3, 1, 4, 1,
     [](const PixelRun& r) { channels::rgbToRgba(r.src.data(), r.dst.data(), r.pixels()); },
     [](const PixelRun& r) {
       referenceSplitMerge(r.dst.data(), const_cast<uint8_t*>(r.src.data()), r.src.width(), 1,
                           true);
     }},
    {"RgbaToRgb", 4, 1, 3, 1,
     [](const PixelRun& r) { channels::rgbaToRgb(r.src.data(), r.dst.data(), r.pixels()); },
     [](const PixelRun& r) {
       referenceSplitMerge(const_cast<uint8_t*>(r.src.data()), r.dst.data(), r.src.width(), 1,
                           false);
     }},
    {"RgbaToRgbReversed", 4, 1, 3, 1,
     [](const PixelRun& r) { channels::rgbaToRgbReversed(r.src.data(), r.dst.data(), r.pixels()); },
     [](const PixelRun& r) { referenceReversedDrop(r.src.data(), r.dst.data(), r.pixels()); }},
    {"RgbToPlanes", 3, 1, 1, 3,
     [](const PixelRun& r) {
       channels::rgbToPlanes(r.src.data(), r.dst.row(0), r.dst.row(1), r.dst.row(2), r.pixels());
     },
     [](const PixelRun& r) {
       uint8_t* const planes[3] = {r.dst.row(0), r.dst.row(1), r.dst.row(2)};
       referenceSplit(r.src.data(), planes, r.pixels());
     }},
    {"PlanesToRgb", 1, 3, 3, 1,
     [](const PixelRun& r) {
       channels::planesToRgb(r.src.row(0), r.src.row(1), r.src.row(2), r.dst.data(), r.pixels());
     },
     [](const PixelRun& r) {
       const uint8_t* const planes[3] = {r.src.row(0), r.src.row(1), r.src.row(2)};
       referenceMerge(planes, r.dst.data(), r.pixels());
     }},
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

// Runs of one pixel, around one, two, three and four blocks, and long ones.
const int kRunLengths[] = {1,  2,  3,  7,  15, 16, 17, 31,  32,  33,  47,
                           48, 49, 63, 64, 65, 100, 255, 256, 1000, 1031};

class ChannelConversion : public ::testing::TestWithParam<Conversion> {};

// The source has no byte after its last pixel, so the sanitizer build also
// catches a read past the run.
TEST_P(ChannelConversion, WritesTheBytesOfThePerPixelLoop) {
  const Conversion& c = GetParam();
  const auto run = [&c](int pixels, void (*body)(const PixelRun&)) {
    const TestImage src =
        TestImage::tight(pixels, c.srcRows, c.srcChannels, static_cast<uint32_t>(pixels));
    TestImage dst(pixels, c.dstRows, c.dstChannels);
    body(PixelRun{src, dst});
    return dst;
  };
  EXPECT_TRUE(vrel_test::sameOutputs(
      kRunLengths, [&](int pixels) { return run(pixels, c.fast); },
      [&](int pixels) { return run(pixels, c.reference); }));
}

INSTANTIATE_TEST_SUITE_P(Conversions, ChannelConversion, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole images: the rows run on, whatever the width.
TEST(SplitMerge, BothDirectionsWriteTheBytesOfThePerPixelLoop) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{1, 1}, {1, 17}, {5, 3}, {15, 2}, {16, 1}, {17, 5}, {33, 3}, {976, 4}};
  for (const Size& s : sizes) {
    for (bool merge : {true, false}) {
      SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " merge " << merge);
      const TestImage rgb = TestImage::tight(s.width, s.height, 3, 31);
      const TestImage rgba = TestImage::tight(s.width, s.height, 4, 32);
      TestImage fastRgb = rgb, fastRgba = rgba, refRgb = rgb, refRgba = rgba;
      ASSERT_EQ(
          split_merge_RGBA(fastRgba.data(), fastRgb.data(), nullptr, s.width, s.height, merge), 0);
      referenceSplitMerge(refRgba.data(), refRgb.data(), s.width, s.height, merge);
      EXPECT_TRUE(vrel_test::samePixels(fastRgb, refRgb));
      EXPECT_TRUE(vrel_test::samePixels(fastRgba, refRgba));
    }
  }
}

}  // namespace
