// Rotation: the four mappings against a pixel-by-pixel reference over sizes
// that exercise full tiles and the pixel-by-pixel edges, the in-place half
// turn, and the front's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "rotate_runtime.h"

namespace {

using rotate_test::isQuarterTurn;
using rotate_test::patternImage;
using rotate_test::referenceRotate;
using rotate_test::rotate;

constexpr uint8_t kGuard = 0xCD;
constexpr size_t kTrailingGuard = 64;

struct Layout {
  int dstWidth;
  int dstRows;
};

Layout destinationLayout(int mode, int w, int h) {
  return isQuarterTurn(mode) ? Layout{h, w} : Layout{w, h};
}

TEST(RotateExample, QuarterTurnsOfThreeByTwo) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
  uint8_t dst[6] = {};
  ASSERT_EQ(rotate(2, 1, src, dst, 3, 2, 0, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
  ASSERT_EQ(rotate(3, 1, src, dst, 3, 2, 0, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{3, 6, 2, 5, 1, 4}));
}

TEST(RotateExample, OnePixelIsTheSameInEveryMode) {
  for (int ch : {1, 3, 4}) {
    for (int mode = 0; mode < 4; ++mode) {
      const uint8_t src[4] = {9, 8, 7, 6};
      uint8_t dst[4] = {0, 0, 0, 0};
      ASSERT_EQ(rotate(mode, ch, src, dst, 1, 1, 0, 0), 0);
      EXPECT_EQ(std::memcmp(src, dst, static_cast<size_t>(ch)), 0) << "mode " << mode;
    }
  }
}

// (mode, channels, padded strides)
class RotateSweep : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

TEST_P(RotateSweep, MatchesPixelMappingAndLeavesPaddingAlone) {
  const auto [mode, ch, padded] = GetParam();
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20, 31, 32, 33};
  const int heights[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 33};
  for (int w : widths) {
    for (int h : heights) {
      const Layout out = destinationLayout(mode, w, h);
      const int srcStride = ch * w + (padded ? 7 : 0);
      const int dstStride = ch * out.dstWidth + (padded ? 5 : 0);
      const std::vector<uint8_t> src = patternImage(h, srcStride, static_cast<uint32_t>(w * 97 + h));
      const size_t dstBytes = static_cast<size_t>(out.dstRows) * dstStride + kTrailingGuard;
      std::vector<uint8_t> got(dstBytes, kGuard);
      std::vector<uint8_t> want(dstBytes, kGuard);
      referenceRotate(mode, ch, src.data(), want.data(), w, h, srcStride, dstStride);
      ASSERT_EQ(rotate(mode, ch, src.data(), got.data(), w, h, padded ? srcStride : 0,
                       padded ? dstStride : 0),
                0);
      ASSERT_EQ(got, want) << "mode " << mode << " ch " << ch << " " << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllInstances, RotateSweep,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values(1, 3, 4),
                                            ::testing::Bool()));

// The half turn with one buffer and one stride: every pixel moves to the point
// mirrored through the centre (the middle pixel of odd sizes stays).
class RotateHalfTurnInPlace : public ::testing::TestWithParam<int> {};

TEST_P(RotateHalfTurnInPlace, MatchesOutOfPlaceResult) {
  const int ch = GetParam();
  for (int w : {1, 2, 3, 15, 16, 17, 33, 35}) {
    for (int h : {1, 2, 3, 4, 5, 16, 17}) {
      const int stride = ch * w + 3;
      std::vector<uint8_t> image = patternImage(h, stride, static_cast<uint32_t>(w + 31 * h));
      image.resize(image.size() + kTrailingGuard, kGuard);
      std::vector<uint8_t> want = image;
      referenceRotate(1, ch, image.data(), want.data(), w, h, stride, stride);
      ASSERT_EQ(rotate(1, ch, image.data(), image.data(), w, h, stride, stride), 0);
      ASSERT_EQ(image, want) << "ch " << ch << " " << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, RotateHalfTurnInPlace, ::testing::Values(1, 3, 4));

TEST(RotateCopy, SameBufferAndStrideIsLeftUntouched) {
  std::vector<uint8_t> image = patternImage(4, 12, 5);
  const std::vector<uint8_t> before = image;
  EXPECT_EQ(rotate(0, 3, image.data(), image.data(), 4, 4, 12, 12), 0);
  EXPECT_EQ(image, before);
}

TEST(RotateCopy, OverlappingBuffersAreCopiedSafely) {
  // Destination one row below the source in the same buffer.
  const int w = 9, h = 6, ch = 3, stride = ch * w;
  std::vector<uint8_t> buffer = patternImage(h + 1, stride, 11);
  std::vector<uint8_t> want = buffer;
  std::memmove(want.data() + stride, buffer.data(), static_cast<size_t>(h) * stride);
  ASSERT_EQ(rotate(0, ch, buffer.data(), buffer.data() + stride, w, h, stride, stride), 0);
  EXPECT_EQ(buffer, want);
}

struct Refusal {
  const char* name;
  int mode;
  int w, h;
  int srcStride, dstStride;
  bool nullSrc, nullDst;
  bool sameBuffer;
  int dstOffset;  // destination start inside the source buffer when >= 0
  int expected;
};

class RotateRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RotateRefusal, ReturnsStatusAndWritesNothing) {
  const Refusal& r = GetParam();
  const int ch = 3;
  std::vector<uint8_t> buffer = patternImage(64, 64, 3);
  std::vector<uint8_t> other(64 * 64, kGuard);
  const std::vector<uint8_t> bufferBefore = buffer;
  const std::vector<uint8_t> otherBefore = other;
  const uint8_t* src = r.nullSrc ? nullptr : buffer.data();
  uint8_t* dst = r.nullDst ? nullptr
                 : r.sameBuffer ? buffer.data()
                 : r.dstOffset >= 0 ? buffer.data() + r.dstOffset
                                    : other.data();
  EXPECT_EQ(rotate(r.mode, ch, src, dst, r.w, r.h, r.srcStride, r.dstStride), r.expected);
  EXPECT_EQ(buffer, bufferBefore);
  EXPECT_EQ(other, otherBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Fronts, RotateRefusal,
    ::testing::Values(
        Refusal{"NullSource", 2, 4, 4, 0, 0, true, false, false, -1, 769},
        Refusal{"NullDestination", 1, 4, 4, 0, 0, false, true, false, -1, 769},
        Refusal{"ZeroWidth", 0, 0, 4, 12, 12, false, false, false, -1, 769},
        Refusal{"NegativeHeight", 3, 4, -1, 12, 12, false, false, false, -1, 769},
        Refusal{"NegativeSourceStride", 1, 4, 4, -12, 12, false, false, false, -1, 769},
        Refusal{"NegativeDestinationStride", 2, 4, 4, 12, -12, false, false, false, -1, 769},
        Refusal{"ShortSourceStride", 0, 4, 4, 11, 12, false, false, false, -1, 769},
        Refusal{"QuarterTurnShortDestinationStride", 2, 5, 4, 15, 11, false, false, false, -1, 769},
        Refusal{"CopyInPlaceDifferentStrides", 0, 4, 4, 12, 16, false, false, true, -1, 1536},
        Refusal{"HalfTurnInPlaceDifferentStrides", 1, 4, 4, 16, 12, false, false, true, -1, 1536},
        Refusal{"QuarterTurnInPlaceCw", 2, 4, 4, 12, 12, false, false, true, -1, 1536},
        Refusal{"QuarterTurnInPlaceCcw", 3, 4, 4, 0, 0, false, false, true, -1, 1536},
        Refusal{"HalfTurnPartialOverlap", 1, 4, 4, 12, 12, false, false, false, 12, 1536},
        Refusal{"QuarterTurnPartialOverlap", 2, 4, 4, 12, 12, false, false, false, 40, 1536},
        Refusal{"QuarterTurnOverlapLastByte", 3, 4, 4, 12, 12, false, false, false, 47, 1536}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(RotateFront, AdjacentBuffersAreNotAnOverlap) {
  // The destination starts right after the source's last pixel.
  const int w = 4, h = 4, ch = 1;
  std::vector<uint8_t> buffer = patternImage(2 * h, w, 8);
  std::vector<uint8_t> want = buffer;
  referenceRotate(2, ch, buffer.data(), want.data() + w * h, w, h, w, h);
  EXPECT_EQ(rotate(2, ch, buffer.data(), buffer.data() + w * h, w, h, 0, 0), 0);
  EXPECT_EQ(buffer, want);
}

}  // namespace
