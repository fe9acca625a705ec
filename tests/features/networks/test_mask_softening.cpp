// The mask softener: the zero frame, the fade over the next rows and columns,
// an interior that stays whole, the same result apart and in place, frames
// wider than the plane, and refused blurs that must leave the destination
// alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "SdkStatus.h"
#include "features/faceseg/SoftenMask.h"
#include "support/test_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kSide = 256;
constexpr int kBorder = 15;
constexpr int kRadius = 7;

uint8_t at(const Bytes& plane, int width, int row, int column) {
  return plane[static_cast<size_t>(row) * width + column];
}

// The positions of the plane's values outside [low, high] within the square
// band [from, to] of rows and columns, as text; empty when there is none.
std::string outsideRange(const Bytes& plane, int width, int from, int to, int low, int high) {
  std::string found;
  for (int r = from; r <= to; ++r) {
    for (int c = from; c <= to; ++c) {
      const int v = at(plane, width, r, c);
      if ((v < low || v > high) && found.size() < 200) {
        found += "(" + std::to_string(r) + "," + std::to_string(c) + ")=" + std::to_string(v) + " ";
      }
    }
  }
  return found;
}

TEST(SoftenMask, FullMaskIsZeroOnItsTwoOuterRingsAndWholeFromThirtyIn) {
  Bytes mask(kSide * kSide, 255);
  ASSERT_EQ(soften_mask(mask.data(), mask.data(), kSide, kSide, kBorder, kRadius), SDK_SUCCESS);

  for (int i = 0; i < kSide; ++i) {
    for (int ring : {0, 1, kSide - 2, kSide - 1}) {
      EXPECT_EQ(at(mask, kSide, ring, i), 0) << "row " << ring << ", column " << i;
      EXPECT_EQ(at(mask, kSide, i, ring), 0) << "row " << i << ", column " << ring;
    }
  }
  // The fade starts on the third ring and ends 30 in; every pixel from there
  // on had a 29 x 29 neighbourhood of 255 after the frame.
  EXPECT_GT(at(mask, kSide, 2, kSide / 2), 0);
  EXPECT_GT(at(mask, kSide, kSide / 2, kSide - 3), 0);
  EXPECT_LT(at(mask, kSide, 29, kSide / 2), 255);
  EXPECT_LT(at(mask, kSide, kSide / 2, kSide - 30), 255);
  EXPECT_EQ(outsideRange(mask, kSide, 30, kSide - 31, 255, 255), "");
}

TEST(SoftenMask, InteriorRegionStaysWholeAndTheBackgroundAroundItStaysEmpty) {
  // A 100 x 100 block of 255 at rows and columns 78 .. 177 of an empty mask:
  // the two blurs reach 14 pixels, so the block stays 255 from 14 inside its
  // edge and the background stays 0 from 15 outside it.
  Bytes mask(kSide * kSide, 0);
  for (int r = 78; r <= 177; ++r) {
    for (int c = 78; c <= 177; ++c) mask[static_cast<size_t>(r) * kSide + c] = 255;
  }
  ASSERT_EQ(soften_mask(mask.data(), mask.data(), kSide, kSide, kBorder, kRadius), SDK_SUCCESS);
  EXPECT_EQ(outsideRange(mask, kSide, 78 + 14, 177 - 14, 255, 255), "");
  EXPECT_EQ(at(mask, kSide, 128, 78 + 13), 254);  // one column of 0 reaches in
  EXPECT_EQ(at(mask, kSide, 128, 78 - 15), 0);
  EXPECT_GT(at(mask, kSide, 128, 78 - 14), 0);
  EXPECT_EQ(at(mask, kSide, 177 + 15, 128), 0);
  EXPECT_GT(at(mask, kSide, 177 + 14, 128), 0);
}

TEST(SoftenMask, SeparateDestinationGetsTheInPlaceResultAndTheSourceItsFrame) {
  constexpr int kW = 96;
  constexpr int kH = 72;
  const Bytes noise = vrel_test::noise(kW * kH, 9);
  Bytes inPlace = noise;
  ASSERT_EQ(soften_mask(inPlace.data(), inPlace.data(), kW, kH, 3, 4), SDK_SUCCESS);

  Bytes src = noise;
  Bytes dst(kW * kH, vrel_test::kGuard);
  ASSERT_EQ(soften_mask(src.data(), dst.data(), kW, kH, 3, 4), SDK_SUCCESS);
  EXPECT_EQ(dst, inPlace);
  // The source is the noise with its four outer rings set to 0.
  for (int r = 0; r < kH; ++r) {
    for (int c = 0; c < kW; ++c) {
      const bool frame = r < 4 || r >= kH - 4 || c < 4 || c >= kW - 4;
      ASSERT_EQ(at(src, kW, r, c), frame ? 0 : at(noise, kW, r, c)) << r << "," << c;
    }
  }
}

// Frames as wide as the plane or wider clear all of it and nothing beyond
// (the sanitizer build checks the writes); a negative border clears nothing.
struct Frame {
  int width, height, border;
  bool cleared;
};

void PrintTo(const Frame& f, std::ostream* out) {
  *out << f.width << " x " << f.height << ", border " << f.border;
}

constexpr Frame kFrames[] = {
    {32, 20, 40, true}, {20, 32, 9, true}, {32, 20, 2147483647, true}, {40, 40, -1, false}};

class SoftenMaskFrame : public ::testing::TestWithParam<Frame> {};

TEST_P(SoftenMaskFrame, FrameIsCutToThePlane) {
  const Frame f = GetParam();
  Bytes mask(static_cast<size_t>(f.width) * f.height, 255);
  EXPECT_EQ(soften_mask(mask.data(), mask.data(), f.width, f.height, f.border, 3), SDK_SUCCESS);
  EXPECT_EQ(mask, Bytes(mask.size(), f.cleared ? 0 : 255));
}

INSTANTIATE_TEST_SUITE_P(Frames, SoftenMaskFrame, ::testing::ValuesIn(kFrames));

// A refused blur: the status comes back and the destination keeps its bytes.
struct Refusal {
  const char* name;
  bool withSource;
  int width, height, radius;
  int status;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

constexpr Refusal kRefusals[] = {
    {"RadiusZero", true, 32, 32, 0, SDK_INVALID_ARGUMENT_ERR},
    {"RadiusAboveTheFilters", true, 300, 300, 128, SDK_ERR_UNSUPPORT},
    {"PlaneNarrowerThanTheRadius", true, 5, 32, 6, SDK_INVALID_ARGUMENT_ERR},
    {"EmptyPlane", true, 0, 32, 3, SDK_INVALID_ARGUMENT_ERR},
    // Without a source the first blur refuses; the second must not then blur
    // the scratch plane's undefined bytes into the destination.
    {"NoSource", false, 32, 32, 3, SDK_INVALID_ARGUMENT_ERR},
};

class SoftenMaskRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SoftenMaskRefusal, DestinationIsLeftAsItWas) {
  const Refusal& c = GetParam();
  const size_t bytes = static_cast<size_t>(c.width) * c.height;
  Bytes src(bytes, 255);
  Bytes dst(bytes + 16, vrel_test::kGuard);
  EXPECT_EQ(soften_mask(c.withSource ? src.data() : nullptr, dst.data(), c.width, c.height, 1,
                        c.radius),
            c.status);
  EXPECT_EQ(dst, Bytes(bytes + 16, vrel_test::kGuard));
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftenMaskRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
