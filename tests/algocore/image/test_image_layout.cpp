// Plane layout of the Image record by format, and refusals that leave the
// record untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ImageOperation.h"
#include "ImageTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"

namespace {

using vrel_test::formatText;
using vrel_test::kLogMaskErrorsWarningsInfo;
using vrel_test::MaskedLogCapture;

// In each expected plane, planeSize is stride times scanline, padding included.
struct PlaneExpect {
  uint32_t width, height, stride, scanline, planeSize;
};

// Entries of planes beyond numPlane are zero-filled by the aggregate initialisation and are not
// read. bufferSize is the sum of the valid planes' sizes.
struct LayoutCase {
  const char* name;
  ImageFormatType format;
  int w, h, stride, scanline;
  uint32_t numPlane;
  PlaneExpect planes[3];
  uint32_t bufferSize;
};

// A record filled with a marker so that untouched fields stand out.
Image markedImage() {
  Image image;
  // Filling the raw bytes also sets any padding between fields, so the memcmp checks below start
  // from known contents.
  std::memset(&image, 0xA5, sizeof image);
  return image;
}

class PlaneLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PlaneLayout, SizeFormWritesHeaderAndValidPlanesOnly) {
  const LayoutCase& c = GetParam();
  Image image = markedImage();
  // Snapshot for the fields and planes that setImage has to leave alone.
  const Image before = image;
  ASSERT_EQ(tesk::setImage(&image, c.w, c.h, c.stride, c.scanline, c.format), SDK_SUCCESS);

  EXPECT_EQ(image.width, static_cast<uint32_t>(c.w));
  EXPECT_EQ(image.height, static_cast<uint32_t>(c.h));
  // The pixel count comes from width and height; stride and scanline play no part in it.
  EXPECT_EQ(image.pixelNum, static_cast<uint32_t>(c.w) * static_cast<uint32_t>(c.h));
  EXPECT_EQ(image.format, c.format);
  EXPECT_EQ(image.bufferType, 3);
  EXPECT_EQ(image.orientation, 0);
  EXPECT_EQ(image.numPlane, c.numPlane);
  EXPECT_EQ(image.bufferSize, c.bufferSize);
  for (uint32_t i = 0; i < c.numPlane; ++i) {
    SCOPED_TRACE("plane " + std::to_string(i));
    EXPECT_EQ(image.plane[i].width, c.planes[i].width);
    EXPECT_EQ(image.plane[i].height, c.planes[i].height);
    EXPECT_EQ(image.plane[i].stride, c.planes[i].stride);
    EXPECT_EQ(image.plane[i].scanline, c.planes[i].scanline);
    EXPECT_EQ(image.plane[i].planeSize, c.planes[i].planeSize);
    // The size form leaves the pointer and the spare field alone.
    EXPECT_EQ(image.plane[i].data, before.plane[i].data);
    EXPECT_EQ(image.plane[i].reserved, before.plane[i].reserved);
  }
  // A caller that reads planes from numPlane on sees whatever the record held before, since
  // setImage does not clear them.
  for (uint32_t i = c.numPlane; i < kImageMaxPlanes; ++i) {
    EXPECT_EQ(std::memcmp(&image.plane[i], &before.plane[i], sizeof(ImagePlane)), 0)
        << "unused plane " << i << " changed";
  }
  EXPECT_EQ(std::memcmp(image.reserved, before.reserved, sizeof image.reserved), 0);
}

TEST_P(PlaneLayout, BufferFormPointsPlanesBackToBack) {
  const LayoutCase& c = GetParam();
  Image image = markedImage();
  // Exactly as large as the layout asks for, so the planes must fill it without a gap or a rest.
  std::vector<unsigned char> pixels(c.bufferSize);
  unsigned char* buffer = pixels.data();
  ASSERT_EQ(tesk::setImage(image, buffer, c.w, c.h, c.stride, c.scanline, c.format), SDK_SUCCESS);
  EXPECT_EQ(image.bufferSize, c.bufferSize);
  size_t offset = 0;
  for (uint32_t i = 0; i < c.numPlane; ++i) {
    // Each plane starts where the one before it ends. For nv12_5, plane 1 lies at buffer + 307200,
    // which is 640 * 480.
    EXPECT_EQ(image.plane[i].data, buffer + offset) << "plane " << i;
    offset += c.planes[i].planeSize;
  }
  EXPECT_EQ(offset, c.bufferSize);
}

// Two-plane codes keep width and stride for plane 1 and halve height and scanline, rounding down:
// 7x5 with stride 8 gives 8 * 5 = 40 and 8 * 2 = 16, in all 56. Three-plane codes halve all four
// values for planes 1 and 2. For 641x481 with 648 and 482, plane 0 takes 641 * 481 = 308321 bytes
// and each smaller plane 324 * 241 = 78084.
INSTANTIATE_TEST_SUITE_P(
    Formats, PlaneLayout,
    ::testing::Values(
        LayoutCase{"rgba8", 8, 640, 480, 2560, 480, 1, {{640, 480, 2560, 480, 1228800}}, 1228800},
        LayoutCase{"nv12_5", 5, 640, 480, 640, 480, 2,
                   {{640, 480, 640, 480, 307200}, {640, 240, 640, 240, 153600}}, 460800},
        // Plane 0 of the three-plane layout is packed whatever stride is given.
        LayoutCase{"i420_2_odd", 2, 641, 481, 648, 482, 3,
                   {{641, 481, 641, 481, 308321}, {320, 240, 324, 241, 78084},
                    {320, 240, 324, 241, 78084}},
                   308321 + 2 * 78084},
        LayoutCase{"three_3", 3, 8, 4, 10, 6, 3,
                   {{8, 4, 8, 4, 32}, {4, 2, 5, 3, 15}, {4, 2, 5, 3, 15}}, 62},
        LayoutCase{"two_6_odd", 6, 7, 5, 8, 5, 2, {{7, 5, 8, 5, 40}, {7, 2, 8, 2, 16}}, 56},
        LayoutCase{"two_9", 9, 4, 4, 4, 4, 2, {{4, 4, 4, 4, 16}, {4, 2, 4, 2, 8}}, 24},
        LayoutCase{"two_10", 10, 4, 4, 4, 4, 2, {{4, 4, 4, 4, 16}, {4, 2, 4, 2, 8}}, 24},
        LayoutCase{"one_4", 4, 3, 2, 5, 7, 1, {{3, 2, 5, 7, 35}}, 35},
        LayoutCase{"one_11", 11, 3, 2, 5, 7, 1, {{3, 2, 5, 7, 35}}, 35}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// logsChange is true for just the cases where the stride is twice the width, because only then
// does the short form report what it chose.
struct DefaultStrideCase {
  ImageFormatType format;
  uint32_t stride;
  bool logsChange;
};

class DefaultStride : public ::testing::TestWithParam<DefaultStrideCase> {};

// The short form takes no stride or scanline: it derives the stride from the format code and uses
// the height as scanline. The width is 100, so the result is 100 or 200.
TEST_P(DefaultStride, IsTheWidthForCodesTenToTwentyFourAndTwiceItOtherwise) {
  const DefaultStrideCase& c = GetParam();
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  Image image = markedImage();
  ASSERT_EQ(tesk::setImage(image, 100, 50, c.format), SDK_SUCCESS);
  EXPECT_EQ(image.plane[0].stride, c.stride);
  EXPECT_EQ(image.plane[0].scanline, 50u);
  // Counts lines that fit the format whatever their values, so a stray message with other numbers
  // would be noticed too.
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kImageStrideChangedFormat),
            c.logsChange ? 1u : 0u)
      << log.all();
  if (c.logsChange) {
    EXPECT_TRUE(log.contains(formatText(tesk::kImageStrideChangedFormat, c.format, 200)))
        << log.all();
  }
}

// The pairs 9/10 and 24/25 sit on both sides of the range's ends.
INSTANTIATE_TEST_SUITE_P(Codes, DefaultStride,
                         ::testing::Values(DefaultStrideCase{8, 200, true},
                                           DefaultStrideCase{12, 100, false},
                                           DefaultStrideCase{9, 200, true},
                                           DefaultStrideCase{10, 100, false},
                                           DefaultStrideCase{24, 100, false},
                                           DefaultStrideCase{25, 200, true}));

// Refusals: 770, the form's line, and a record left exactly as it was.

struct RefusalCase {
  // call gets a pointer so that a case can pick the pointer form or, through *i, the reference
  // form. line is a function because the message holds the record's address, which is known only
  // once the test runs.
  const char* name;
  std::function<int(Image*)> call;
  std::function<std::string(const Image*)> line;  // the form's line for this record
};

// The refusal lines of the three forms of setImage.
std::string sizesLine(const Image* i, int w, int h, int stride, int scanline) {
  // The size form's message names the record, both sizes, the stride and the scanline, but not the
  // format. The cast makes the record print as a plain address.
  return formatText(tesk::kImageSetFormat, static_cast<const void*>(i), w, h, stride, scanline);
}
std::string bufferLine(const Image* i, const void* buffer, int w, int h, int stride, int scanline) {
  // Same as the size form's message, with the buffer's address after the record's.
  return formatText(tesk::kImageSetBufferFormat, static_cast<const void*>(i), buffer, w, h, stride,
                    scanline);
}
std::string shortLine(const Image* i, int w, int h) {
  // The short form reports only what its caller passed, without the stride it would derive.
  return formatText(tesk::kImageSetShortFormat, static_cast<const void*>(i), w, h);
}

class LayoutRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LayoutRefusal, LeavesTheRecordUntouched) {
  const RefusalCase& c = GetParam();
  // Must exist before the call, since it collects only lines written during its lifetime.
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  Image image = markedImage();
  const Image before = image;
  EXPECT_EQ(c.call(&image), SDK_INPUT_ARGUMENT_ERR);
  // Compares every byte, so a refusal may not even write the header before it finds the problem.
  // All checks have to come first.
  EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0);
  EXPECT_TRUE(log.contains(c.line(&image))) << log.all();
}

// Only the address matters. The refused layouts can be far larger than these 16 bytes, as in the
// 50000x60000 case.
unsigned char gPixels[16];

// The overflow cases isolate one sum each. 70000 * 70000 is 4.9e9 pixels while the plane itself is
// 1 * 1 byte. For three planes, 60000 * 60000 is 3.6e9 and still fits, but two more planes of
// 30000 * 30000 bring it to 5.4e9. For two planes, 50000 * 60000 + 50000 * 30000 makes 4.5e9.
// Doubling 0x40000000 gives 2^31, one more than an int holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutRefusal,
    ::testing::Values(
        RefusalCase{"stride0", [](Image* i) { return tesk::setImage(i, 64, 64, 0, 64, 8); },
                    [](const Image* i) { return sizesLine(i, 64, 64, 0, 64); }},
        RefusalCase{"width0", [](Image* i) { return tesk::setImage(i, 0, 64, 64, 64, 8); },
                    [](const Image* i) { return sizesLine(i, 0, 64, 64, 64); }},
        RefusalCase{"scanlineNegative",
                    [](Image* i) { return tesk::setImage(*i, 64, 64, 64, -1, 5); },
                    [](const Image* i) { return sizesLine(i, 64, 64, 64, -1); }},
        RefusalCase{"nullBuffer",
                    [](Image* i) { return tesk::setImage(i, nullptr, 64, 64, 64, 64, 8); },
                    [](const Image* i) { return bufferLine(i, nullptr, 64, 64, 64, 64); }},
        RefusalCase{"bufferFormHeight0",
                    [](Image* i) { return tesk::setImage(i, gPixels, 4, 0, 4, 4, 8); },
                    [](const Image* i) { return bufferLine(i, gPixels, 4, 0, 4, 4); }},
        RefusalCase{"shortFormWidth0", [](Image* i) { return tesk::setImage(i, 0, 5, 8); },
                    [](const Image* i) { return shortLine(i, 0, 5); }},
        // 65536 * 65536 is 2^32: one more than the size fields hold.
        RefusalCase{"planeSizeOver32Bits",
                    [](Image* i) { return tesk::setImage(i, 16, 16, 65536, 65536, 8); },
                    [](const Image* i) { return sizesLine(i, 16, 16, 65536, 65536); }},
        RefusalCase{"pixelCountOver32Bits",
                    [](Image* i) { return tesk::setImage(i, 70000, 70000, 1, 1, 8); },
                    [](const Image* i) { return sizesLine(i, 70000, 70000, 1, 1); }},
        // Each plane fits 32 bits; the three together do not.
        RefusalCase{"threePlaneBufferOver32Bits",
                    [](Image* i) { return tesk::setImage(i, 60000, 60000, 60000, 60000, 2); },
                    [](const Image* i) { return sizesLine(i, 60000, 60000, 60000, 60000); }},
        RefusalCase{
            "twoPlaneBufferOver32Bits",
            [](Image* i) { return tesk::setImage(i, gPixels, 50000, 50000, 50000, 60000, 5); },
            [](const Image* i) { return bufferLine(i, gPixels, 50000, 50000, 50000, 60000); }},
        // Twice the width would not fit the stride argument.
        RefusalCase{"shortFormStrideOverflow",
                    [](Image* i) { return tesk::setImage(i, 0x40000000, 1, 8); },
                    [](const Image* i) { return shortLine(i, 0x40000000, 1); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(LayoutRefusalNull, NullRecordIsRefusedByEveryForm) {
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::setImage(static_cast<Image*>(nullptr), 4, 4, 4, 4, 8), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(tesk::setImage(static_cast<Image*>(nullptr), gPixels, 4, 4, 4, 4, 8),
            SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(tesk::setImage(static_cast<Image*>(nullptr), 4, 4, 8), SDK_INPUT_ARGUMENT_ERR);
  // One line per call: the short form refuses a null record itself and does not add the size
  // form's line or a note about the stride.
  EXPECT_EQ(log.size(), 3u) << log.all();
  // The message has to close the line, so extra text after it fails the check.
  EXPECT_TRUE(log.anyLineEndsWith(sizesLine(nullptr, 4, 4, 4, 4))) << log.all();
  EXPECT_TRUE(log.anyLineEndsWith(bufferLine(nullptr, gPixels, 4, 4, 4, 4))) << log.all();
  EXPECT_TRUE(log.anyLineEndsWith(shortLine(nullptr, 4, 4))) << log.all();
}

TEST(LayoutLimits, LargestSizesThatFitAreAccepted) {
  Image image = markedImage();
  // 65535 * 65537 = 2^32 - 1 exactly.
  ASSERT_EQ(tesk::setImage(&image, 1, 1, 65535, 65537, 8), SDK_SUCCESS);
  // The counterpart of the 65536 * 65536 refusal: the limit itself is accepted. No buffer is
  // needed because the size form only computes the layout.
  EXPECT_EQ(image.plane[0].planeSize, 0xFFFFFFFFu);
  EXPECT_EQ(image.bufferSize, 0xFFFFFFFFu);
}

}  // namespace
