// The bilinear fronts of the resize entry point: refused arguments, stride 0
// and negative strides, the equal-size copy with its short-stride refusal,
// overlapping source and destination, and the mask sizes of the paste step.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "SdkStatus.h"
#include "bilinear_resize.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/body_parity.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using bilinear_test::resizeFront;
using vrel_test::TestImage;

class BilinearFront : public ::testing::TestWithParam<int> {
 protected:
  int ch() const { return GetParam(); }
};

TEST_P(BilinearFront, RefusesNullPointersAndEmptySizes) {
  const TestImage src = TestImage::tight(8, 8, ch(), 1);
  TestImage dst(5, 5, ch());
  const int cases[][4] = {{0, 8, 5, 5}, {8, 0, 5, 5}, {8, 8, 0, 5}, {8, 8, 5, -1}, {-8, 8, 5, 5}};
  for (const auto& s : cases) {
    EXPECT_EQ(resizeFront(ch(), src.data(), dst.data(), s[0], s[1], s[2], s[3], 0, 0),
              SDK_INVALID_ARGUMENT_ERR);
  }
  EXPECT_EQ(resizeFront(ch(), nullptr, dst.data(), 8, 8, 5, 5, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(resizeFront(ch(), src.data(), nullptr, 8, 8, 5, 5, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(resizeFront(ch(), src.data(), dst.data(), 8, 8, 5, 5, INT_MIN, 0),
            SDK_INVALID_ARGUMENT_ERR);
  EXPECT_TRUE(dst.outsideUntouched());
  EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes() * 5, vrel_test::kGuard));
}

TEST_P(BilinearFront, StrideZeroMeansPackedRows) {
  const TestImage src = TestImage::tight(23, 7, ch(), 2);
  TestImage packed(9, 11, ch());
  TestImage zero(9, 11, ch());
  ASSERT_EQ(resizeFront(ch(), src.data(), packed.data(), 23, 7, 9, 11, src.stride(), packed.stride()), 0);
  ASSERT_EQ(resizeFront(ch(), src.data(), zero.data(), 23, 7, 9, 11, 0, 0), 0);
  EXPECT_EQ(zero.pixels(), packed.pixels());
}

// A pointer p with stride -s reads rows from p - (H - 1) * s upwards, so the
// result equals the positive form's memory, for either image and for both.
TEST_P(BilinearFront, NegativeStridesAddressTheLowestRowFirst) {
  const int srcW = 19, srcH = 6, dstW = 7, dstH = 13;
  const TestImage src = TestImage::tight(srcW, srcH, ch(), 3, srcW * ch() + 4);
  TestImage positive(dstW, dstH, ch(), dstW * ch() + 2);
  ASSERT_EQ(resizeFront(ch(), src.data(), positive.data(), srcW, srcH, dstW, dstH, src.stride(),
                        positive.stride()),
            0);

  TestImage both(dstW, dstH, ch(), dstW * ch() + 2);
  ASSERT_EQ(resizeFront(ch(), src.row(srcH - 1), both.row(dstH - 1), srcW, srcH, dstW, dstH,
                        -src.stride(), -both.stride()),
            0);
  EXPECT_EQ(both.pixels(), positive.pixels());
  EXPECT_TRUE(both.outsideUntouched());

  // Only the destination bottom-up: the caller's row 0 (its pointer) holds the
  // last output row, so memory still matches the positive form.
  TestImage dstOnly(dstW, dstH, ch(), dstW * ch() + 2);
  ASSERT_EQ(resizeFront(ch(), src.data(), dstOnly.row(dstH - 1), srcW, srcH, dstW, dstH,
                        src.stride(), -dstOnly.stride()),
            0);
  EXPECT_EQ(dstOnly.pixels(), positive.pixels());

  TestImage srcOnly(dstW, dstH, ch(), dstW * ch() + 2);
  ASSERT_EQ(resizeFront(ch(), src.row(srcH - 1), srcOnly.data(), srcW, srcH, dstW, dstH,
                        -src.stride(), srcOnly.stride()),
            0);
  EXPECT_EQ(srcOnly.pixels(), positive.pixels());
}

TEST_P(BilinearFront, EqualSizesCopyTheRows) {
  const TestImage src = TestImage::tight(13, 5, ch(), 4, 13 * ch() + 9);
  TestImage dst(13, 5, ch(), 13 * ch() + 1);
  ASSERT_EQ(resizeFront(ch(), src.data(), dst.data(), 13, 5, 13, 5, src.stride(), dst.stride()), 0);
  EXPECT_EQ(dst.pixels(), src.pixels());
  EXPECT_TRUE(dst.outsideUntouched());
}

TEST_P(BilinearFront, EqualSizesWithAShortStrideAreRefusedUntouched) {
  const TestImage src = TestImage::tight(10, 4, ch(), 5, 10 * ch());
  const int shortStride = 10 * ch() - 1;
  for (bool shortSource : {true, false}) {
    TestImage dst(10, 4, ch());
    const int srcStride = shortSource ? shortStride : src.stride();
    const int dstStride = shortSource ? dst.stride() : shortStride;
    EXPECT_EQ(resizeFront(ch(), src.data(), dst.data(), 10, 4, 10, 4, srcStride, dstStride),
              SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(resizeFront(ch(), src.data(), dst.data(), 10, 4, 10, 4, -srcStride, -dstStride),
              SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes() * 4, vrel_test::kGuard));
    EXPECT_TRUE(dst.outsideUntouched());
  }
}

// The resampling path refuses short strides too: the overlap test and the
// scratch copy count srcH * stride bytes, which would not cover the image.
TEST_P(BilinearFront, ResamplingWithAShortStrideIsRefused) {
  std::vector<uint8_t> buffer(4096, 7);
  EXPECT_EQ(resizeFront(ch(), buffer.data(), buffer.data() + 8, 40, 10, 30, 12, 40 * ch() - 1, 0),
            SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(resizeFront(ch(), buffer.data(), buffer.data() + 2048, 4, 4, 7, 7, 0, 7 * ch() - 1),
            SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(buffer, std::vector<uint8_t>(4096, 7));
}

TEST_P(BilinearFront, SamePointerAndStrideIsLeftAlone) {
  TestImage image = TestImage::tight(9, 6, ch(), 6, 9 * ch() + 3);
  const std::vector<uint8_t> before = image.pixels();
  EXPECT_EQ(resizeFront(ch(), image.data(), image.data(), 9, 6, 9, 6, image.stride(),
                        image.stride()),
            0);
  EXPECT_EQ(image.pixels(), before);
}

struct OverlapCase {
  int srcW, srcH, dstW, dstH;
  int dstOffsetBytes;  // destination start relative to the source start
  bool widerDstStride;
};

// Source and destination in one buffer with intersecting ranges give the bytes
// of the same resize from a separate copy of the source.
TEST_P(BilinearFront, OverlappingBuffersGiveTheSeparateResult) {
  const OverlapCase cases[] = {
      {30, 20, 17, 11, 5, false}, {30, 20, 17, 11, -7, true},  {16, 8, 8, 4, 0, false},
      {16, 8, 32, 16, 3, true},   {12, 12, 12, 12, 11, true},  {12, 12, 12, 12, -1, false},
      {20, 9, 13, 27, -40, false}, {9, 9, 6, 6, 1, false},
  };
  for (const OverlapCase& c : cases) {
    const int srcStride = c.srcW * ch() + 2;
    const int dstStride = c.dstW * ch() + (c.widerDstStride ? 6 : 0);
    const size_t srcSpan = static_cast<size_t>(c.srcH - 1) * srcStride + c.srcW * ch();
    const size_t dstSpan = static_cast<size_t>(c.dstH - 1) * dstStride + c.dstW * ch();
    const size_t margin = 256;
    std::vector<uint8_t> buffer =
        vrel_test::noise(margin + srcSpan + dstSpan + margin, c.srcW * 131u + c.dstOffsetBytes);
    uint8_t* src = buffer.data() + margin + 64;
    uint8_t* dst = src + c.dstOffsetBytes;
    const std::vector<uint8_t> original = buffer;

    // The same resize from a separate copy of the source.
    std::vector<uint8_t> separateSrc(src, src + srcSpan);
    std::vector<uint8_t> expected = original;
    uint8_t* expectedDst = expected.data() + (dst - buffer.data());
    std::vector<uint8_t> out(dstSpan);
    ASSERT_EQ(resizeFront(ch(), separateSrc.data(), out.data(), c.srcW, c.srcH, c.dstW, c.dstH,
                          srcStride, dstStride),
              0);
    for (int y = 0; y < c.dstH; ++y) {
      std::memcpy(expectedDst + y * dstStride, out.data() + y * dstStride, c.dstW * ch());
    }

    ASSERT_EQ(resizeFront(ch(), src, dst, c.srcW, c.srcH, c.dstW, c.dstH, srcStride, dstStride), 0);
    EXPECT_EQ(buffer, expected) << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH
                                << " offset " << c.dstOffsetBytes;
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, BilinearFront, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 4 ? std::string("Rgba") : std::string("Gray");
                         });

// The paste step's mask sizes: a copy, the 2:1, 4:1 and 2-fold kernels and the
// flexible engine, each giving the bytes of the forced flexible engine.
TEST(BilinearMaskFront, FaceMaskSizesGiveTheEngineBytes) {
  const TestImage mask = TestImage::tight(256, 256, 1, 42);
  EXPECT_TRUE(vrel_test::samePixels(bilinear_test::resized(mask, 256, 256), mask));
  const int sizes[] = {128, 64, 512, 200, 300};
  const auto front = [&mask](int size) { return bilinear_test::resized(mask, size, size); };
  const auto engine = [&mask](int size) {
    TestImage out(size, size, 1);
    qel::core::ScopedGenericBodies forced;
    rs::ResizeBilinearFlex<unsigned char, 1, 1, 0, false>::resizeInternal<rs::BilinearCoeffs>(
        mask.data(), out.data(), 256, 256, size, size, mask.stride(), out.stride());
    return out;
  };
  EXPECT_TRUE(vrel_test::sameOutputs(sizes, front, engine));
}

}  // namespace
