// The 4:2:0 buffers and conversions and the colour helpers: the layouts of
// initYuvMemory against the base library's own layout and the return of the
// whole buffer; the refusals of yuv2rgba in their order in both directions
// and the bytes of every conversion against the kernel library's NV21
// fronts; the window mean at the bound where its added term stops counting;
// the lightness of flat faces; the resident memory reading. The whole test
// program runs with memory tracing on and ends with the leak check.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "ImageOperation.h"
#include "ImageTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "common/utils/ColourHelpers.h"
#include "common/utils/DebugUtilityTexts.h"
#include "common/utils/YuvBuffers.h"
#include "qel/neon/imgproc/yuv420.h"
#include "support/log_capture.h"
#include "support/test_image.h"
#include "support/traced_process.h"

namespace {

using tesk::AlgorithmMemory;
using vrel_test::MaskedLogCapture;
using vrel_test::TestImage;

constexpr int kTwoPlaneFormat = 5;
constexpr int kRgbaFormat = 8;

const ::testing::Environment* const gTraced =
    ::testing::AddGlobalTestEnvironment(new vrel_test::TracedProcess);

// ---------------------------------------------------------------------------
// 4:2:0 buffers

struct BufferLayout {
  ImageFormatType format;
  int width, height, stride, scanline;
};

// A record whose every byte starts at a marker value, so fields the layout
// leaves alone are recognisable.
Image markedRecord() {
  Image record;
  std::memset(&record, 0x5A, sizeof(record));
  return record;
}

TEST(YuvBuffers, InitLaysOutTheBaseLibraryLayoutOverOneZeroedLumaBufferAndReleaseReturnsIt) {
  const BufferLayout cases[] = {
      {kTwoPlaneFormat, 6, 4, 6, 4},      // packed
      {kTwoPlaneFormat, 5, 3, 8, 5},      // odd sizes, padded stride, odd scanline
      {kTwoPlaneFormat, 64, 48, 80, 50},  // padded both ways
      {kRgbaFormat, 4, 4, 16, 4},         // one plane over the same 3/2 buffer
  };
  for (const BufferLayout& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.width << "x" << c.height
                                    << " stride " << c.stride << " scanline " << c.scanline);
    const int64_t tracedBefore = AlgorithmMemory::getInternalMemSize();
    Image image = markedRecord();
    Image expected = image;
    initYuvMemory(&image, c.format, c.width, c.height, c.stride, c.scanline);
    ASSERT_NE(image.plane[0].data, nullptr);

    // The same record as the base library lays over that buffer.
    ASSERT_EQ(tesk::setImage(&expected, image.plane[0].data, c.width, c.height, c.stride,
                             c.scanline, c.format),
              SDK_SUCCESS);
    EXPECT_EQ(std::memcmp(&image, &expected, sizeof(Image)), 0);

    const unsigned long bytes = static_cast<unsigned long>(c.stride) * c.scanline * 3 / 2;
    EXPECT_EQ(AlgorithmMemory::mapFind(image.plane[0].data), bytes);
    EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), tracedBefore + static_cast<int64_t>(bytes));
    const std::vector<uint8_t> plane0(image.plane[0].data,
                                      image.plane[0].data + image.plane[0].planeSize);
    EXPECT_EQ(plane0, std::vector<uint8_t>(plane0.size(), 0));

    unsigned char* const chroma = image.plane[1].data;
    releaseYuvMemory(&image);
    EXPECT_EQ(image.plane[0].data, nullptr);
    EXPECT_EQ(image.plane[1].data, chroma);
    EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), tracedBefore);
  }
}

TEST(YuvBuffers, RefusedLayoutsLeaveTheRecordAsItWasAndHoldNoMemory) {
  struct Case {
    const char* name;
    BufferLayout layout;
    bool bufferObtained;  // whether the byte count allowed a buffer
  };
  const Case cases[] = {
      {"zero width", {kTwoPlaneFormat, 0, 4, 6, 4}, true},
      {"negative sizes with a positive byte count", {kTwoPlaneFormat, 4, 4, -2, -3}, true},
      {"zero stride", {kTwoPlaneFormat, 4, 4, 0, 4}, false},
      {"bytes beyond an int", {kTwoPlaneFormat, 65536, 65536, 65536, 65536}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BufferLayout& l = c.layout;
    MaskedLogCapture log(0x1);
    const int64_t tracedBefore = AlgorithmMemory::getInternalMemSize();
    Image image = markedRecord();
    const Image before = image;
    initYuvMemory(&image, l.format, l.width, l.height, l.stride, l.scanline);
    EXPECT_EQ(std::memcmp(&image, &before, sizeof(Image)), 0);
    EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), tracedBefore);
    const std::string noBuffer = vrel_test::formatText(vrel::debugutil::kYuvBufferFailedFormat,
                                                       l.width, l.height, l.stride, l.scanline);
    EXPECT_EQ(log.contains(noBuffer), !c.bufferObtained) << log.all();
  }

  // No record at all: the base library refuses it and the buffer goes back.
  const int64_t tracedBefore = AlgorithmMemory::getInternalMemSize();
  {
    MaskedLogCapture log(0x1);
    initYuvMemory(nullptr, kTwoPlaneFormat, 4, 4, 4, 4);
    releaseYuvMemory(nullptr);
  }
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), tracedBefore);
}

// ---------------------------------------------------------------------------
// Conversions

// A 4:2:0 image over its own luma and chroma rows, and a four-byte image,
// each described by a record as the host would fill it.
struct YuvPicture {
  YuvPicture(int width, int height, int lumaStride, int chromaStride, uint32_t seed)
      : luma(TestImage::tight(width, height, 1, seed, lumaStride)),
        chroma(TestImage::tight(width, height / 2, 1, seed + 1, chromaStride)) {
    record.width = width;
    record.height = height;
    record.format = kTwoPlaneFormat;
    record.plane[0].stride = lumaStride;
    record.plane[0].data = luma.data();
    record.plane[1].stride = chromaStride;
    record.plane[1].data = chroma.data();
  }
  TestImage luma;
  TestImage chroma;
  Image record{};
};

struct RgbaPicture {
  RgbaPicture(int width, int height, int stride, uint32_t seed) : pixels(width, height, 4, stride) {
    pixels.fillRandom(seed);
    record.width = width;
    record.height = height;
    record.format = kRgbaFormat;
    record.plane[0].stride = stride;
    record.plane[0].data = pixels.data();
  }
  TestImage pixels;
  Image record{};
};

int intOf(uint32_t field) { return static_cast<int>(field); }

// The host's record of an RGBA photograph over the test image's pixels, its
// plane giving only the stride (as the lightness helper needs).
Image rgbaRecordOver(TestImage& photo) {
  Image record{};
  record.width = static_cast<uint32_t>(photo.width());
  record.height = static_cast<uint32_t>(photo.height());
  record.format = kRgbaFormat;
  record.plane[0].stride = static_cast<uint32_t>(photo.stride());
  record.plane[0].data = photo.data();
  return record;
}

// The kernel library's front towards pixels over the same records, into a
// copy of the destination as it stands.
int frontToRgba(const Image& yuv, const Image& rgba, TestImage& into) {
  return qel::neon::imgproc::yuv420_to_rgb_v01(
      yuv.plane[0].data, yuv.plane[1].data, rgba.plane[0].data != nullptr ? into.data() : nullptr,
      intOf(yuv.width), intOf(yuv.height), intOf(yuv.plane[0].stride), intOf(yuv.plane[1].stride),
      intOf(rgba.plane[0].stride));
}

int frontToYuv(const Image& rgba, const Image& yuv, TestImage& lumaInto, TestImage& chromaInto) {
  return qel::neon::imgproc::rgb_to_yuv420_v01(
      rgba.plane[0].data, yuv.plane[0].data != nullptr ? lumaInto.data() : nullptr,
      yuv.plane[1].data != nullptr ? chromaInto.data() : nullptr, intOf(rgba.width),
      intOf(rgba.height), intOf(rgba.plane[0].stride), intOf(yuv.plane[0].stride),
      intOf(yuv.plane[1].stride));
}

struct RefusalCase {
  const char* name;
  std::function<void(Image& yuv, Image& rgba)> change;
  int expected;
};

// The cases of one direction followed by those that both directions share:
// each stride one byte short of its minimum, and every stride 0.
std::vector<RefusalCase> withStrideCases(std::vector<RefusalCase> cases) {
  const RefusalCase shared[] = {
      {"short luma stride", [](Image& y, Image&) { y.plane[0].stride = 5; }, 769},
      {"short chroma stride", [](Image& y, Image&) { y.plane[1].stride = 5; }, 769},
      {"short pixel stride", [](Image&, Image& p) { p.plane[0].stride = 23; }, 769},
      {"strides 0 are the packed rows",
       [](Image& y, Image& p) { y.plane[0].stride = y.plane[1].stride = p.plane[0].stride = 0; },
       0},
  };
  cases.insert(cases.end(), std::begin(shared), std::end(shared));
  return cases;
}

// A 6 x 4 picture with packed rows passes; each case changes one thing on the
// record that gives it (the sizes come from the first image).
TEST(YuvConversions, TowardsPixelsRefusesInItsOrderAsTheFrontDoes) {
  const std::vector<RefusalCase> cases = withStrideCases({
      {"luma missing", [](Image& y, Image&) { y.plane[0].data = nullptr; }, 769},
      {"chroma missing", [](Image& y, Image&) { y.plane[1].data = nullptr; }, 769},
      {"pixels missing", [](Image&, Image& p) { p.plane[0].data = nullptr; }, 769},
      {"zero width before odd height",
       [](Image& y, Image&) {
         y.width = 0;
         y.height = 3;
       },
       769},
      {"zero height", [](Image& y, Image&) { y.height = 0; }, 769},
      {"odd width before a short stride",
       [](Image& y, Image&) {
         y.width = 5;
         y.plane[0].stride = 2;
       },
       1536},
      {"odd height", [](Image& y, Image&) { y.height = 3; }, 1536},
      {"stride beyond an int", [](Image& y, Image&) { y.plane[0].stride = 0x80000000u; }, 769},
  });
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    YuvPicture yuv(6, 4, 6, 6, 3);
    RgbaPicture rgba(6, 4, 24, 4);
    c.change(yuv.record, rgba.record);
    TestImage byFront = rgba.pixels;
    const std::vector<uint8_t> before = rgba.pixels.pixels();
    EXPECT_EQ(yuv2rgba(&yuv.record, &rgba.record, true), c.expected);
    EXPECT_EQ(frontToRgba(yuv.record, rgba.record, byFront), c.expected);
    if (c.expected != SDK_SUCCESS) {
      EXPECT_EQ(rgba.pixels.pixels(), before);
    }
    EXPECT_EQ(rgba.pixels.pixels(), byFront.pixels());
    EXPECT_TRUE(rgba.pixels.outsideUntouched());
  }
}

// The same picture the other way: here the strides are tested before the
// odd sizes, and the chroma minimum is the width rounded down to even.
TEST(YuvConversions, TowardsYuvRefusesInItsOrderAsTheFrontDoes) {
  const std::vector<RefusalCase> cases = withStrideCases({
      {"pixels missing", [](Image&, Image& p) { p.plane[0].data = nullptr; }, 769},
      {"luma missing", [](Image& y, Image&) { y.plane[0].data = nullptr; }, 769},
      {"chroma missing", [](Image& y, Image&) { y.plane[1].data = nullptr; }, 769},
      {"zero width", [](Image&, Image& p) { p.width = 0; }, 769},
      {"zero height before odd width",
       [](Image&, Image& p) {
         p.height = 0;
         p.width = 5;
       },
       769},
      {"short stride before odd width",
       [](Image&, Image& p) {
         p.width = 5;
         p.plane[0].stride = 19;
       },
       769},
      {"odd width with the even chroma minimum",
       [](Image& y, Image& p) {
         p.width = 5;
         y.plane[1].stride = 4;
       },
       1536},
      {"odd height", [](Image&, Image& p) { p.height = 3; }, 1536},
  });
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    YuvPicture yuv(6, 4, 6, 6, 5);
    RgbaPicture rgba(6, 4, 24, 6);
    c.change(yuv.record, rgba.record);
    TestImage lumaByFront = yuv.luma, chromaByFront = yuv.chroma;
    const std::vector<uint8_t> lumaBefore = yuv.luma.pixels(), chromaBefore = yuv.chroma.pixels();
    EXPECT_EQ(yuv2rgba(&rgba.record, &yuv.record, false), c.expected);
    EXPECT_EQ(frontToYuv(rgba.record, yuv.record, lumaByFront, chromaByFront), c.expected);
    if (c.expected != SDK_SUCCESS) {
      EXPECT_EQ(yuv.luma.pixels(), lumaBefore);
      EXPECT_EQ(yuv.chroma.pixels(), chromaBefore);
    }
    EXPECT_EQ(yuv.luma.pixels(), lumaByFront.pixels());
    EXPECT_EQ(yuv.chroma.pixels(), chromaByFront.pixels());
  }
}

TEST(YuvConversions, MissingRecordsAreRefusedInBothDirections) {
  YuvPicture yuv(2, 2, 2, 2, 7);
  RgbaPicture rgba(2, 2, 8, 8);
  EXPECT_EQ(yuv2rgba(nullptr, &rgba.record, true), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(yuv2rgba(&yuv.record, nullptr, true), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(yuv2rgba(nullptr, &yuv.record, false), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(yuv2rgba(&rgba.record, nullptr, false), SDK_INVALID_ARGUMENT_ERR);
}

struct PictureSize {
  int width, height;
};

// Widths below, at and past the kernels' 16-pixel steps, with padded strides
// that differ per plane so that a swapped stride shows.
const PictureSize kPictureSizes[] = {{2, 2}, {16, 4}, {34, 6}};

TEST(YuvConversions, BytesAreTheNv21FrontsBytesInAllThreeConversions) {
  for (const PictureSize& s : kPictureSizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const int lumaStride = s.width + 3, chromaStride = s.width + 5, rgbaStride = 4 * s.width + 7;

    YuvPicture yuv(s.width, s.height, lumaStride, chromaStride, 9);
    RgbaPicture rgba(s.width, s.height, rgbaStride, 10);
    TestImage byFront = rgba.pixels;
    ASSERT_EQ(yuv2rgba(&yuv.record, &rgba.record, true), SDK_SUCCESS);
    ASSERT_EQ(frontToRgba(yuv.record, rgba.record, byFront), SDK_SUCCESS);
    EXPECT_EQ(rgba.pixels.pixels(), byFront.pixels());
    EXPECT_TRUE(rgba.pixels.outsideUntouched());

    RgbaPicture source(s.width, s.height, rgbaStride, 11);
    TestImage lumaByFront = yuv.luma, chromaByFront = yuv.chroma;
    ASSERT_EQ(yuv2rgba(&source.record, &yuv.record, false), SDK_SUCCESS);
    ASSERT_EQ(frontToYuv(source.record, yuv.record, lumaByFront, chromaByFront), SDK_SUCCESS);
    EXPECT_EQ(yuv.luma.pixels(), lumaByFront.pixels());
    EXPECT_EQ(yuv.chroma.pixels(), chromaByFront.pixels());
    EXPECT_TRUE(yuv.luma.outsideUntouched());
    EXPECT_TRUE(yuv.chroma.outsideUntouched());

    // Three-byte pixels in packed rows.
    TestImage bgr(s.width, s.height, 3);
    TestImage bgrByFront(s.width, s.height, 3);
    EXPECT_EQ(yuv2bgr(&yuv.record, bgr.data()), 0);
    ASSERT_EQ(qel::neon::imgproc::yuv420_to_rgb_v00(yuv.luma.data(), yuv.chroma.data(),
                                                    bgrByFront.data(), s.width, s.height,
                                                    lumaStride, chromaStride, 3 * s.width),
              SDK_SUCCESS);
    EXPECT_EQ(bgr.pixels(), bgrByFront.pixels());
    EXPECT_TRUE(bgr.outsideUntouched());
  }
}

TEST(YuvConversions, ThreeBytePixelsReturnZeroAlsoWhenNothingIsConverted) {
  struct Case {
    const char* name;
    std::function<void(Image& yuv, unsigned char*& dst)> change;
    bool converts;
  };
  const Case cases[] = {
      {"destination missing", [](Image&, unsigned char*& d) { d = nullptr; }, false},
      {"luma missing", [](Image& y, unsigned char*&) { y.plane[0].data = nullptr; }, false},
      {"chroma missing", [](Image& y, unsigned char*&) { y.plane[1].data = nullptr; }, false},
      {"zero width", [](Image& y, unsigned char*&) { y.width = 0; }, false},
      {"odd width", [](Image& y, unsigned char*&) { y.width = 5; }, false},
      {"odd height", [](Image& y, unsigned char*&) { y.height = 3; }, false},
      {"short luma stride", [](Image& y, unsigned char*&) { y.plane[0].stride = 5; }, false},
      {"short chroma stride", [](Image& y, unsigned char*&) { y.plane[1].stride = 5; }, false},
      {"strides 0 are the packed rows",
       [](Image& y, unsigned char*&) { y.plane[0].stride = y.plane[1].stride = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YuvPicture yuv(6, 4, 6, 6, 13);
    TestImage bgr(6, 4, 3);
    bgr.fill(vrel_test::kGuard);
    unsigned char* dst = bgr.data();
    c.change(yuv.record, dst);
    EXPECT_EQ(yuv2bgr(&yuv.record, dst), 0);
    EXPECT_EQ(bgr.pixels() != std::vector<uint8_t>(bgr.rowBytes() * 4, vrel_test::kGuard),
              c.converts);
    EXPECT_TRUE(bgr.outsideUntouched());
  }
  EXPECT_EQ(yuv2bgr(nullptr, nullptr), 0);
}

// ---------------------------------------------------------------------------
// Window mean

TEST(WindowMean, ConstantWindowsLoseOneBelowThirtyTwoBytes) {
  struct Case {
    int x0, x1, y0, y1;
    uint8_t value;
    int expected;
  };
  const Case cases[] = {
      {2, 10, 1, 5, 200, 200},  // 32 bytes: the added term is lost in the float count
      {2, 33, 1, 2, 200, 199},  // 31 bytes: it survives and the quotient falls below v
      {3, 4, 2, 3, 1, 0},       // one byte of 1
      {0, 48, 0, 7, 255, 255},  // the whole buffer
      {5, 5, 1, 5, 200, 0},     // no columns
      {2, 10, 3, 3, 200, 0},    // no rows
  };
  constexpr int kStride = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.x0 << ", " << c.x1 << ") x [" << c.y0 << ", "
                                    << c.y1 << ") of " << int{c.value});
    // The bytes around the window differ, so a misplaced window shows.
    std::vector<uint8_t> data(kStride * 7, static_cast<uint8_t>(c.value / 2));
    for (int y = c.y0; y < c.y1; ++y) {
      for (int x = c.x0; x < c.x1; ++x) data[y * kStride + x] = c.value;
    }
    EXPECT_EQ(calc_mean(data.data(), kStride, -1, c.x0, c.x1, c.y0, c.y1), c.expected);
  }
}

TEST(WindowMean, MixedBytesTruncateTheirMean) {
  // Bytes 0 to 63 in an 8 x 8 window: 2016 / 64 = 31.5.
  constexpr int kStride = 11;
  std::vector<uint8_t> data(kStride * 9, 255);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) data[(y + 1) * kStride + x + 2] = static_cast<uint8_t>(8 * y + x);
  }
  EXPECT_EQ(calc_mean(data.data(), kStride, 0, 2, 10, 1, 9), 31);
}

// ---------------------------------------------------------------------------
// Face lightness

TEST(FaceLightness, FlatFaceGivesTheLumaOfItsColourWhateverSurroundsIt) {
  struct Case {
    const char* name;
    sFaceVRELFaceRect rect;
    uint8_t r, g, b;
    int expected;  // (9797 R + 19234 G + 3735 B + 16384) >> 15
  };
  const Case cases[] = {
      {"grey, shrunk", {10, 6, 64, 48}, 100, 100, 100, 100},
      {"grey, same size", {3, 2, 32, 32}, 37, 37, 37, 37},
      {"grey, enlarged", {0, 0, 7, 5}, 255, 255, 255, 255},
      {"red", {20, 30, 40, 20}, 200, 0, 0, 60},
      {"blue", {20, 30, 40, 20}, 0, 0, 200, 23},
  };
  constexpr int kW = 80, kH = 60, kStride = 4 * kW + 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage photo(kW, kH, 4, kStride);
    photo.fill(0);
    for (int y = c.rect.y; y < c.rect.y + c.rect.h; ++y) {
      for (int x = c.rect.x; x < c.rect.x + c.rect.w; ++x) {
        uint8_t* p = photo.pixel(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 7;
      }
    }
    Image record = rgbaRecordOver(photo);

    const int64_t tracedBefore = AlgorithmMemory::getInternalMemSize();
    int lightness = -1;
    EXPECT_EQ(calc_lightness_rgba(&record, c.rect, lightness, 0), SDK_SUCCESS);
    EXPECT_EQ(lightness, c.expected);
    EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), tracedBefore);
  }

  int untouched = -1;
  EXPECT_EQ(calc_lightness_rgba(nullptr, {0, 0, 4, 4}, untouched, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(untouched, -1);
}

// A 32 x 32 face is measured as it is: the mean of its pixels' luma,
// truncated.
TEST(FaceLightness, MixedFaceGivesItsMeanLumaTruncated) {
  struct Colour {
    uint8_t r, g, b;
  };
  struct Case {
    const char* name;
    Colour top, bottom;
    int topRows;
    int expected;
  };
  const Case cases[] = {
      {"16 rows of grey 100 over 16 of 101: 100.5", {100, 100, 100}, {101, 101, 101}, 16, 100},
      {"31 rows of grey 200 over one black: 193.75", {200, 200, 200}, {0, 0, 0}, 31, 193},
      {"red over blue, lumas 60 and 23: 41.5", {200, 0, 0}, {0, 0, 200}, 16, 41},
  };
  constexpr int kW = 80, kH = 60, kStride = 4 * kW;
  const sFaceVRELFaceRect rect = {24, 14, 32, 32};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage photo(kW, kH, 4, kStride);
    photo.fill(255);
    for (int y = 0; y < rect.h; ++y) {
      const Colour& colour = y < c.topRows ? c.top : c.bottom;
      for (int x = 0; x < rect.w; ++x) {
        uint8_t* p = photo.pixel(rect.x + x, rect.y + y);
        p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
      }
    }
    Image record = rgbaRecordOver(photo);
    int lightness = -1;
    EXPECT_EQ(calc_lightness_rgba(&record, rect, lightness, 0), SDK_SUCCESS);
    EXPECT_EQ(lightness, c.expected);
  }
}

TEST(FaceLightness, BoxTheResizeRefusesMeasuresBlack) {
  TestImage photo(8, 8, 4);
  photo.fill(200);
  Image record = rgbaRecordOver(photo);
  int lightness = -1;
  EXPECT_EQ(calc_lightness_rgba(&record, {0, 0, 0, 4}, lightness, 0), SDK_SUCCESS);
  EXPECT_EQ(lightness, 0);
}

// ---------------------------------------------------------------------------
// Memory reading

TEST(MemoryReading, ResidentSizeIsPositiveWholePages) {
  const int kib = get_virtual_memory();
  EXPECT_GT(kib, 0);
  EXPECT_EQ(kib % 4, 0);
}

// The kernel's own account of the process's resident set, in KiB.
long residentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The reading is the resident set, not the whole address space: it lies
// between the kernel's figures taken just before and just after (give or
// take the pages touched in between).
TEST(MemoryReading, ReadsTheResidentSet) {
  constexpr long kSlackKib = 256;
  const long before = residentKib();
  const long kib = get_virtual_memory();
  const long after = residentKib();
  ASSERT_GT(before, 0);
  ASSERT_GT(after, 0);
  EXPECT_GE(kib, std::min(before, after) - kSlackKib) << before << " " << after;
  EXPECT_LE(kib, std::max(before, after) + kSlackKib) << before << " " << after;
}

}  // namespace
