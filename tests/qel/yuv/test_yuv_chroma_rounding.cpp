// Golden chroma bytes of the RGBA to NV21 conversion where its rounding
// decides the byte: a signed chroma value of exactly a negative or positive
// half (rounded away from zero), a negative block sum that is not a multiple
// of 4 (divided with truncation toward zero), and the upper clamp. Each 2 x 2
// block fills all nine block columns of an 18 x 2 image, so the sixteen-pixel
// step and the two-pixel tail both produce it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/neon/imgproc/yuv420.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

struct ChromaCase {
  const char* what;
  Rgb block[4];  // top-left, top-right, bottom-left, bottom-right
  uint8_t v, u;
};

const ChromaCase kCases[] = {
    {"V exactly -70.5", {{0, 128, 208}, {0, 128, 208}, {0, 128, 208}, {0, 128, 208}}, 57, 190},
    {"U exactly -112.5", {{174, 251, 0}, {174, 251, 0}, {174, 251, 0}, {174, 251, 0}}, 110, 15},
    {"V exactly +0.5", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 129, 128},
    {"U +127.5 clamped", {{0, 0, 255}, {0, 0, 255}, {0, 0, 255}, {0, 0, 255}}, 107, 255},
    {"V sum / 4 truncated toward zero",
     {{254, 253, 99}, {59, 107, 52}, {126, 84, 212}, {193, 231, 220}},
     125,
     118},
};

TEST(ChromaRounding, GoldenBytes) {
  constexpr int kW = 18, kH = 2;
  for (const ChromaCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> rgba(kW * kH * 4, 0xEE);
    for (int x = 0; x < kW; x += 2) {
      for (int i = 0; i < 4; ++i) {
        uint8_t* px = &rgba[((i / 2) * kW + x + i % 2) * 4];
        for (int ch = 0; ch < 3; ++ch) px[ch] = c.block[i][ch];
      }
    }
    std::vector<uint8_t> luma(kW * kH), vu(kW, 0);
    ASSERT_EQ(qel::neon::imgproc::rgb_to_yuv420_v01(rgba.data(), luma.data(), vu.data(), kW, kH,
                                                    0, 0, 0),
              SDK_SUCCESS);
    for (int x = 0; x < kW; x += 2) {
      EXPECT_EQ(vu[x], c.v) << "V of block column " << x / 2;
      EXPECT_EQ(vu[x + 1], c.u) << "U of block column " << x / 2;
    }
  }
}

}  // namespace
