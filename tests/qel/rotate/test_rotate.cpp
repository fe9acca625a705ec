// Rotation: the four mappings against a pixel-by-pixel reference over sizes
// that exercise full tiles and the pixel-by-pixel edges, the in-place half
// turn, and the front's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <tuple>
#include <vector>

#include "rotate_runtime.h"
#include "support/body_parity.h"

namespace {

using rotate_test::isQuarterTurn;
using rotate_test::referenceRotate;
using rotate_test::rotate;
using vrel_test::samePixels;
using vrel_test::TestImage;

// Rotates small images in the four modes and compares them with referenceRotate, which moves one
// pixel at a time. The sweep builds source and destination from a SweepCase alone, so the tested
// call and the reference start from equal images. In-place and overlapping calls are covered
// apart, because there the expected image has to be worked out before the call overwrites its own
// source. The refusal table fixes two statuses, 769 for unusable arguments and 1536 for buffers
// that overlap in a way the mode cannot handle, and checks that neither buffer changes.
struct Layout {
  int dstWidth;
  int dstRows;
};

// A quarter turn swaps the sides, so a 3x2 source needs a destination 2 wide with 3 rows.
Layout destinationLayout(int mode, int w, int h) {
  return isQuarterTurn(mode) ? Layout{h, w} : Layout{w, h};
}

TEST(RotateExample, QuarterTurnsOfThreeByTwo) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
  uint8_t dst[6] = {};
  ASSERT_EQ(rotate(2, 1, src, dst, 3, 2, 0, 0), 0);
  // Value 1 at (0, 0) goes to column h - 1 - 0 = 1 of row 0, so the rows read 4 1, 5 2, 6 3.
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
  ASSERT_EQ(rotate(3, 1, src, dst, 3, 2, 0, 0), 0);
  // Turned the other way, value 1 goes to column 0 of row w - 1 - 0 = 2, which is index 4.
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{3, 6, 2, 5, 1, 4}));
}

TEST(RotateExample, OnePixelIsTheSameInEveryMode) {
  for (int ch : {1, 3, 4}) {
    for (int mode = 0; mode < 4; ++mode) {
      const uint8_t src[4] = {9, 8, 7, 6};
      uint8_t dst[4] = {0, 0, 0, 0};
      ASSERT_EQ(rotate(mode, ch, src, dst, 1, 1, 0, 0), 0);
      // Only the first ch bytes belong to the pixel; the rest of the array is not compared.
      EXPECT_EQ(std::memcmp(src, dst, static_cast<size_t>(ch)), 0) << "mode " << mode;
    }
  }
}

// One sweep call: the instance, the source size and whether both images have
// padded rows (passed as their strides) or packed rows (passed as 0).
struct SweepCase {
  int mode, ch, w, h;
  bool padded;
};

std::ostream& operator<<(std::ostream& os, const SweepCase& c) {
  return os << "mode " << c.mode << " ch " << c.ch << " " << c.w << "x" << c.h
            << (c.padded ? " padded" : " packed");
}

// The seed depends on the size only, so the tested call and the reference read the same pixels.
TestImage sweepSource(const SweepCase& c) {
  return TestImage::tight(c.w, c.h, c.ch, static_cast<uint32_t>(c.w * 97 + c.h),
                          c.ch * c.w + (c.padded ? 7 : 0));
}

TestImage sweepDestination(const SweepCase& c) {
  const Layout out = destinationLayout(c.mode, c.w, c.h);
  // Padding is 5 bytes here and 7 in the source, so in the padded half turn and copy, mixing up
  // the two strides would shift the rows.
  return TestImage(out.dstWidth, out.dstRows, c.ch, c.ch * out.dstWidth + (c.padded ? 5 : 0));
}

// (mode, channels, padded strides)
class RotateSweep : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

TEST_P(RotateSweep, MatchesPixelMappingAndLeavesPaddingAlone) {
  const auto [mode, ch, padded] = GetParam();
  std::vector<SweepCase> cases;
  // Sizes sit on and next to multiples of 8 and 16, with some too small for either, giving 15 * 11
  // = 165 cases for each instance.
  for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20, 31, 32, 33}) {
    for (int h : {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 33}) cases.push_back({mode, ch, w, h, padded});
  }
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [](const SweepCase& c) {
        const TestImage src = sweepSource(c);
        TestImage got = sweepDestination(c);
        EXPECT_EQ(rotate(c.mode, c.ch, src.data(), got.data(), c.w, c.h,
                         c.padded ? src.stride() : 0, c.padded ? got.stride() : 0),
                  0)
            << c;
        return got;
      },
      [](const SweepCase& c) {
        const TestImage src = sweepSource(c);
        TestImage want = sweepDestination(c);
        // The reference multiplies rows by the stride as given, so it needs the real value even
        // for packed images; 0 would put every row on top of the first.
        referenceRotate(c.mode, c.ch, src.data(), want.data(), c.w, c.h, src.stride(),
                        want.stride());
        return want;
      }));
}

// Four modes, three channel counts and two stride kinds make 24 instances.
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
      SCOPED_TRACE(testing::Message() << "ch " << ch << " " << w << "x" << h);
      const int stride = ch * w + 3;
      // One stride serves as both source and destination stride, as a half turn in place is
      // refused with 1536 when they differ.
      TestImage image(w, h, ch, stride);
      image.fillRandom(static_cast<uint32_t>(w + 31 * h));
      TestImage want = image;
      // Must run before the call below, which destroys the source. It writes to a separate copy,
      // so no pixel is overwritten before it is read.
      referenceRotate(1, ch, image.data(), want.data(), w, h, stride, stride);
      ASSERT_EQ(rotate(1, ch, image.data(), image.data(), w, h, stride, stride), 0);
      ASSERT_TRUE(samePixels(image, want));
      ASSERT_TRUE(image.outsideUntouched());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, RotateHalfTurnInPlace, ::testing::Values(1, 3, 4));

// Mode 0 onto itself with equal strides (4 * 3 = 12) is accepted with status 0, whereas unequal
// strides on one buffer are refused.
TEST(RotateCopy, SameBufferAndStrideIsLeftUntouched) {
  TestImage image(4, 4, 3);
  image.fillRandom(5);
  const std::vector<uint8_t> before = image.pixels();
  EXPECT_EQ(rotate(0, 3, image.data(), image.data(), 4, 4, 12, 12), 0);
  EXPECT_EQ(image.pixels(), before);
  EXPECT_TRUE(image.outsideUntouched());
}

TEST(RotateCopy, OverlappingBuffersAreCopiedSafely) {
  // Destination one row below the source in the same buffer.
  const int w = 9, h = 6, ch = 3, stride = ch * w;
  // The extra row makes room for the shifted copy, so source and destination share h - 1 = 5 rows.
  TestImage buffer(w, h + 1, ch);
  buffer.fillRandom(11);
  std::vector<uint8_t> want = buffer.pixels();
  // The expected bytes need memmove as well: copying forward from the top would spread row 0 over
  // all the rows below it.
  std::memmove(want.data() + stride, want.data(), static_cast<size_t>(h) * stride);
  ASSERT_EQ(rotate(0, ch, buffer.row(0), buffer.row(1), w, h, stride, stride), 0);
  EXPECT_EQ(buffer.pixels(), want);
  EXPECT_TRUE(buffer.outsideUntouched());
}

// The destination is chosen in a fixed order: nullDst wins over sameBuffer, which wins over
// dstOffset, and a separate buffer is used when none applies. Rows that use that buffer therefore
// carry -1 as the offset.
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
  // Serves as 4096 plain bytes, which the call reads as a three-channel image of the size and
  // strides in the table row.
  TestImage buffer(64, 64, 1);
  buffer.fillRandom(3);
  TestImage other(64, 64, 1);
  const std::vector<uint8_t> bufferBefore = buffer.pixels();
  const std::vector<uint8_t> otherBefore = other.pixels();
  const uint8_t* src = r.nullSrc ? nullptr : buffer.data();
  uint8_t* dst = r.nullDst ? nullptr
                 : r.sameBuffer ? buffer.data()
                 : r.dstOffset >= 0 ? buffer.data() + r.dstOffset
                                    : other.data();
  EXPECT_EQ(rotate(r.mode, ch, src, dst, r.w, r.h, r.srcStride, r.dstStride), r.expected);
  EXPECT_EQ(buffer.pixels(), bufferBefore);
  EXPECT_EQ(other.pixels(), otherBefore);
  EXPECT_TRUE(buffer.outsideUntouched());
  EXPECT_TRUE(other.outsideUntouched());
}

// A packed 4x4 image with 3 channels takes 48 bytes, so a destination at offset 47 shares just the
// last one and is still refused. In QuarterTurnShortDestinationStride the output rows hold h = 4
// pixels, so 11 bytes is one short of 12, while the source stride of 15 is exact.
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
  // The source fills bytes 0 to 15 and the destination begins at byte 16. Since w equals h, the
  // turned rows are as long as the buffer's own and fill its lower half exactly.
  TestImage buffer(w, 2 * h, ch);
  buffer.fillRandom(8);
  TestImage want = buffer;
  // Only the lower half of the copy is written, so the comparison also shows that the source half
  // stays as it was.
  referenceRotate(2, ch, buffer.data(), want.row(h), w, h, w, h);
  EXPECT_EQ(rotate(2, ch, buffer.data(), buffer.row(h), w, h, 0, 0), 0);
  EXPECT_TRUE(samePixels(buffer, want));
  EXPECT_TRUE(buffer.outsideUntouched());
}

}  // namespace
