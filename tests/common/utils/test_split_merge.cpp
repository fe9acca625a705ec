// RGB and RGBA pixels converted one into the other over packed rows, with
// guard bytes around both images: nothing is written outside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/utils/SplitMerge.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;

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

}  // namespace
