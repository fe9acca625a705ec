// The face crop: a box of a patterned photograph cut upright at each
// orientation, resized before it is turned, with the alpha byte dropped; the
// refusals, which leave the destination untouched and log only the request;
// the traced scratch buffers given back on every path; and the fit of square
// RGB images in the fixed work buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "ImageOperation.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "common/utils/FaceCrop.h"
#include "common/utils/FaceCropTexts.h"
#include "common/utils/PipelineKernels.h"
#include "support/log_capture.h"
#include "support/test_image.h"

namespace {

using vrel_test::formatText;
using vrel_test::TestImage;

constexpr ImageFormatType kRgbaFormat = 8;
constexpr int kRgba = 4;
constexpr int kRgb = 3;
constexpr int kPhotoW = 41;
constexpr int kPhotoH = 37;
constexpr int kRowPadding = 12;
constexpr char kTag[] = "cropTest";

// A photograph of seeded noise whose rows carry padding, as an Image record.
struct PatternedPhoto {
  PatternedPhoto() : pixels(kPhotoW, kPhotoH, kRgba, kRgba * kPhotoW + kRowPadding) {
    pixels.fillRandom(7);
    EXPECT_EQ(tesk::setImage(&image, pixels.data(), kPhotoW, kPhotoH, pixels.stride(), kPhotoH,
                             kRgbaFormat),
              SDK_SUCCESS);
  }
  const uint8_t* at(const sFaceVRELFaceRect& box) const { return pixels.pixel(box.x, box.y); }
  // Plane 0 giving no width, height, scanline or size of its own, as hosts
  // may leave it: the record's width and height are the photograph's size.
  void dropPlaneSizes() {
    ImagePlane& plane = image.plane[0];
    plane.width = plane.height = plane.scanline = plane.planeSize = 0;
  }

  TestImage pixels;
  Image image{};
};

// The upright packed RGB image of a w x h RGBA image: a stored point (x, y)
// lies upright at (h - 1 - y, x) for 90, (w - 1 - x, h - 1 - y) for 180 and
// (y, w - 1 - x) for 270, and stays where it is for any other orientation.
std::vector<uint8_t> uprightRgb(const uint8_t* rgba, int stride, int w, int h, int orientation) {
  const bool quarter = orientation == 90 || orientation == 270;
  const int uprightW = quarter ? h : w;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * kRgb);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int ux = x, uy = y;
      if (orientation == 90) {
        ux = h - 1 - y;
        uy = x;
      } else if (orientation == 180) {
        ux = w - 1 - x;
        uy = h - 1 - y;
      } else if (orientation == 270) {
        ux = y;
        uy = w - 1 - x;
      }
      const uint8_t* from = rgba + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * kRgba;
      uint8_t* to = &out[(static_cast<size_t>(uy) * uprightW + ux) * kRgb];
      for (int c = 0; c < kRgb; ++c) to[c] = from[c];
    }
  }
  return out;
}

// A destination of `bytes` bytes followed by guard bytes, all guard.
std::vector<uint8_t> guardedDestination(size_t bytes) {
  return std::vector<uint8_t>(bytes + vrel_test::kGuardBytes, vrel_test::kGuard);
}

// The request line the crop writes.
std::string requestLine(const sFaceVRELFaceRect& box, int dstW, int dstH, int bytesPerPixel,
                        int orientation) {
  return formatText(vrel::facecrop::kCropRequestFormat, kTag, box.x, box.y, box.w, box.h, dstW,
                    dstH, bytesPerPixel, orientation);
}

// Level word and message of every captured line.
std::vector<std::string> levelsAndMessages(const vrel_test::LogCapture& log) {
  std::vector<std::string> out;
  vrel_test::LogLine parsed;
  for (const std::string& text : log.lines()) {
    EXPECT_TRUE(vrel_test::readLogLine(text, "%s", &parsed)) << text;
    out.push_back(parsed.level + " " + parsed.fields[0]);
  }
  return out;
}

std::vector<std::string> onlyRequest(const sFaceVRELFaceRect& box, int dstW, int dstH,
                                     int bytesPerPixel, int orientation) {
  return {std::string(tesk::kLogLevelInfo) + " " +
          requestLine(box, dstW, dstH, bytesPerPixel, orientation)};
}

int crop(PatternedPhoto& photo, std::vector<uint8_t>& dst, const sFaceVRELFaceRect& box, int dstW,
         int dstH, int orientation) {
  return getFaceRoi_RGBA(&photo.image, dst.data(), nullptr, box, dstW, dstH, kRgba, orientation,
                         kTag);
}

// ---- crops ----------------------------------------------------------------------

struct CropCase {
  const char* name;
  sFaceVRELFaceRect box;
  int dstW, dstH;
  int orientation;
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

constexpr sFaceVRELFaceRect kSquare{5, 3, 20, 20};
constexpr sFaceVRELFaceRect kWide{2, 4, 30, 18};
constexpr sFaceVRELFaceRect kCorner{kPhotoW - 20, kPhotoH - 20, 20, 20};

// Boxes of the destination's size are cut without resizing: the destination
// holds the photograph's own pixels, turned.
const CropCase kSameSize[] = {
    {"Orientation0", kSquare, 20, 20, 0},
    {"Orientation90", kSquare, 20, 20, 90},
    {"Orientation180", kSquare, 20, 20, 180},
    {"Orientation270", kSquare, 20, 20, 270},
    {"OtherOrientationIsNotTurned", kSquare, 20, 20, 45},
    {"BoxAtTheRightAndBottomEdges", kCorner, 20, 20, 90},
    {"WholePhotograph", {0, 0, kPhotoW, kPhotoH}, kPhotoW, kPhotoH, 180},
};

class FaceCropSameSize : public ::testing::TestWithParam<CropCase> {};

TEST_P(FaceCropSameSize, HoldsThePhotographsPixelsUpright) {
  const CropCase& c = GetParam();
  vrel_test::MaskedLogCapture log{0x0f};
  PatternedPhoto photo;
  const std::vector<uint8_t> photoBefore = photo.pixels.pixels();
  const size_t bytes = static_cast<size_t>(c.dstW) * c.dstH * kRgb;
  std::vector<uint8_t> dst = guardedDestination(bytes);

  ASSERT_EQ(crop(photo, dst, c.box, c.dstW, c.dstH, c.orientation), SDK_SUCCESS);
  const std::vector<uint8_t> expected =
      uprightRgb(photo.at(c.box), photo.pixels.stride(), c.box.w, c.box.h, c.orientation);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dst.begin()));
  EXPECT_TRUE(vrel_test::guardsIntact(dst, static_cast<int>(bytes), 1, static_cast<int>(dst.size()),
                                      vrel_test::kGuard));
  EXPECT_EQ(photo.pixels.pixels(), photoBefore);
  EXPECT_TRUE(photo.pixels.outsideUntouched());
  EXPECT_EQ(levelsAndMessages(log), onlyRequest(c.box, c.dstW, c.dstH, kRgba, c.orientation));

  std::vector<uint8_t> again = guardedDestination(bytes);
  photo.dropPlaneSizes();
  ASSERT_EQ(crop(photo, again, c.box, c.dstW, c.dstH, c.orientation), SDK_SUCCESS);
  EXPECT_EQ(again, dst);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceCropSameSize, ::testing::ValuesIn(kSameSize),
                         [](const auto& info) { return std::string(info.param.name); });

// Other sizes are resized first, by the four-channel bilinear resize, and then
// turned. For 90 and 270 a non-square size gives the turned image, dstH wide.
const CropCase kResized[] = {
    {"Shrink0", kWide, 16, 16, 0},
    {"Shrink90", kWide, 16, 16, 90},
    {"Shrink180", kWide, 16, 16, 180},
    {"Shrink270", kWide, 16, 16, 270},
    {"Enlarge270", {7, 1, 10, 12}, 24, 24, 270},
    {"NonSquare180", kWide, 20, 12, 180},
    {"NonSquare90", kWide, 20, 12, 90},
};

class FaceCropResized : public ::testing::TestWithParam<CropCase> {};

TEST_P(FaceCropResized, IsTheResizedBoxTurnedUpright) {
  const CropCase& c = GetParam();
  vrel_test::MaskedLogCapture log{0x0f};
  PatternedPhoto photo;
  std::vector<uint8_t> resized(static_cast<size_t>(c.dstW) * c.dstH * kRgba);
  ASSERT_EQ(
      vrel::kernels::resizeRgbaBilinear(photo.at(c.box), resized.data(), c.box.w, c.box.h, c.dstW,
                                        c.dstH, photo.pixels.stride(), c.dstW * kRgba),
      SDK_SUCCESS);
  const size_t bytes = static_cast<size_t>(c.dstW) * c.dstH * kRgb;
  std::vector<uint8_t> dst = guardedDestination(bytes);

  ASSERT_EQ(crop(photo, dst, c.box, c.dstW, c.dstH, c.orientation), SDK_SUCCESS);
  const std::vector<uint8_t> expected =
      uprightRgb(resized.data(), c.dstW * kRgba, c.dstW, c.dstH, c.orientation);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dst.begin()));
  EXPECT_TRUE(vrel_test::guardsIntact(dst, static_cast<int>(bytes), 1, static_cast<int>(dst.size()),
                                      vrel_test::kGuard));
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceCropResized, ::testing::ValuesIn(kResized),
                         [](const auto& info) { return std::string(info.param.name); });

// The crop as it was made before the box was read in place: the box's rows
// copied into a packed image, that resized, then turned and the alpha byte
// dropped pixel by pixel.
std::vector<uint8_t> packedCopyCrop(const PatternedPhoto& photo, const sFaceVRELFaceRect& box,
                                    int dstW, int dstH, int orientation) {
  std::vector<uint8_t> packed;
  for (int r = 0; r < box.h; ++r) {
    const uint8_t* row = photo.pixels.pixel(box.x, box.y + r);
    packed.insert(packed.end(), row, row + box.w * kRgba);
  }
  std::vector<uint8_t> resized(static_cast<size_t>(dstW) * dstH * kRgba);
  EXPECT_EQ(vrel::kernels::resizeRgbaBilinear(packed.data(), resized.data(), box.w, box.h, dstW,
                                              dstH, box.w * kRgba, dstW * kRgba),
            SDK_SUCCESS);
  return uprightRgb(resized.data(), dstW * kRgba, dstW, dstH, orientation);
}

// Boxes and destinations of one pixel, odd widths and widths around the
// 16-pixel block of the alpha drop, shrunk, enlarged and kept, every
// orientation: the bytes of the packed copy.
TEST(FaceCropInPlace, WritesTheBytesOfTheCropFromAPackedCopy) {
  struct Size {
    sFaceVRELFaceRect box;
    int dstW, dstH;
  };
  const Size sizes[] = {
      {{0, 0, 1, 1}, 1, 1},        {{3, 2, 1, 1}, 5, 7},      {{40, 36, 1, 1}, 16, 16},
      {{4, 4, 16, 16}, 1, 1},      {{1, 1, 17, 9}, 16, 16},   {{2, 3, 15, 31}, 17, 17},
      {{0, 0, kPhotoW, kPhotoH}, 33, 33}, {{7, 5, 33, 20}, 15, 15}, {{5, 5, 20, 20}, 48, 48},
      {{1, 2, 31, 33}, 31, 32},    {{9, 0, 3, 37}, 32, 1},    {{0, 11, 41, 3}, 1, 31},
      {{6, 6, 16, 16}, 16, 16},    {{2, 3, 15, 31}, 15, 31},  {{1, 1, 33, 5}, 33, 5},
      {{8, 2, 32, 32}, 32, 32},    {{0, 0, kPhotoW, kPhotoH}, kPhotoW, kPhotoH},
  };
  PatternedPhoto photo;
  for (const Size& c : sizes) {
    for (int orientation : {0, 90, 180, 270, 45}) {
      SCOPED_TRACE(testing::Message() << c.box.x << "," << c.box.y << " " << c.box.w << "x"
                                      << c.box.h << " -> " << c.dstW << "x" << c.dstH << " at "
                                      << orientation);
      vrel_test::MaskedLogCapture log{0x0f};
      const size_t bytes = static_cast<size_t>(c.dstW) * c.dstH * kRgb;
      std::vector<uint8_t> dst = guardedDestination(bytes);
      ASSERT_EQ(crop(photo, dst, c.box, c.dstW, c.dstH, orientation), SDK_SUCCESS);
      const std::vector<uint8_t> expected =
          packedCopyCrop(photo, c.box, c.dstW, c.dstH, orientation);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dst.begin()));
      EXPECT_TRUE(vrel_test::guardsIntact(dst, static_cast<int>(bytes), 1,
                                          static_cast<int>(dst.size()), vrel_test::kGuard));
    }
  }
}

// ---- refusals ----------------------------------------------------------------------

struct Refusal {
  const char* name;
  sFaceVRELFaceRect box;
  int dstW, dstH;
  int bytesPerPixel;
  int result;
  bool nullPhotograph = false;
  bool nullPlaneData = false;
  bool nullDestination = false;
  int strideCut = 0;  // bytes taken off the plane's stride
  bool planeSizes = true;  // false: the plane gives no width, height or size
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

constexpr int kInvalid = SDK_INVALID_ARGUMENT_ERR;

Refusal refusal(const char* name, sFaceVRELFaceRect box, int result = kInvalid) {
  return {name, box, 16, 16, kRgba, result};
}

std::vector<Refusal> refusals() {
  std::vector<Refusal> cases = {
      refusal("EmptyBox", {4, 4, 0, 8}),
      refusal("NegativeHeightBox", {4, 4, 8, -2}),
      refusal("LeftOfThePhotograph", {-1, 4, 8, 8}),
      refusal("AboveThePhotograph", {4, -1, 8, 8}),
      refusal("OnePixelPastTheRightEdge", {kPhotoW - 8, 4, 9, 8}),
      refusal("OnePixelPastTheBottomEdge", {4, kPhotoH - 8, 8, 9}),
      refusal("EdgeBeyondInt", {INT_MAX - 2, 4, 8, 8}),
  };
  // Without the plane's own sizes the record's still bound the box.
  for (Refusal past : {refusal("PastTheRightEdgeWithoutPlaneSizes", {kPhotoW - 8, 4, 9, 8}),
                       refusal("PastTheBottomEdgeWithoutPlaneSizes", {4, kPhotoH - 8, 8, 9})}) {
    past.planeSizes = false;
    cases.push_back(past);
  }
  Refusal c = refusal("NullPhotograph", kSquare);
  c.nullPhotograph = true;
  cases.push_back(c);
  c = refusal("NullPlaneData", kSquare);
  c.nullPlaneData = true;
  cases.push_back(c);
  c = refusal("NullDestination", kSquare);
  c.nullDestination = true;
  cases.push_back(c);
  c = refusal("StrideShorterThanARow", kSquare);
  c.strideCut = kRowPadding + kRgba;
  cases.push_back(c);
  c = refusal("ThreeBytesPerPixel", kSquare);
  c.bytesPerPixel = kRgb;
  cases.push_back(c);
  c = refusal("ZeroDestinationWidth", kSquare);
  c.dstW = 0;
  cases.push_back(c);
  c = refusal("NegativeDestinationHeight", kSquare);
  c.dstH = -16;
  cases.push_back(c);
  c = refusal("DestinationRowBeyondInt", kSquare);
  c.dstW = INT_MAX / kRgba + 1;
  cases.push_back(c);
  // 2^58 bytes of scratch: no allocator delivers them.
  c = refusal("NoScratchBuffer", kSquare, SDK_MEMORY_ALLOCATE_ERR);
  c.dstW = 1 << 28;
  c.dstH = 1 << 28;
  cases.push_back(c);
  return cases;
}

class FaceCropRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(FaceCropRefusal, WritesNothingAndLogsOnlyTheRequest) {
  const Refusal& c = GetParam();
  vrel_test::MaskedLogCapture log{0x0f};
  PatternedPhoto photo;
  if (c.nullPlaneData) photo.image.plane[0].data = nullptr;
  if (!c.planeSizes) photo.dropPlaneSizes();
  photo.image.plane[0].stride -= c.strideCut;
  std::vector<uint8_t> dst = guardedDestination(16 * 16 * kRgb);
  const std::vector<uint8_t> dstBefore = dst;

  EXPECT_EQ(getFaceRoi_RGBA(c.nullPhotograph ? nullptr : &photo.image,
                            c.nullDestination ? nullptr : dst.data(), nullptr, c.box, c.dstW,
                            c.dstH, c.bytesPerPixel, 90, kTag),
            c.result);
  EXPECT_EQ(dst, dstBefore);
  EXPECT_EQ(levelsAndMessages(log), onlyRequest(c.box, c.dstW, c.dstH, c.bytesPerPixel, 90));
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceCropRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaceCropLog, NullTagIsLoggedAsEmptyText) {
  vrel_test::MaskedLogCapture log{0x0f};
  PatternedPhoto photo;
  std::vector<uint8_t> dst = guardedDestination(20 * 20 * kRgb);
  EXPECT_EQ(getFaceRoi_RGBA(&photo.image, dst.data(), nullptr, kSquare, 20, 20, kRgba, 0, nullptr),
            SDK_SUCCESS);
  EXPECT_EQ(
      levelsAndMessages(log),
      (std::vector<std::string>{std::string(tesk::kLogLevelInfo) + " " +
                                formatText(vrel::facecrop::kCropRequestFormat, "", kSquare.x,
                                           kSquare.y, kSquare.w, kSquare.h, 20, 20, kRgba, 0)}));
}

// ---- traced scratch ----------------------------------------------------------------

// Memory tracing on for the test's length; off again afterwards, so that the
// allocator's own failure lines stay out of the other tests.
class FaceCropTrace : public ::testing::Test {
 protected:
  static constexpr int kForceTrace = 256;
  void SetUp() override {
    tesk::AlgorithmMemory::memTraceInit(kForceTrace);
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
    ASSERT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), 0);
  }
  // The high-water mark starts again from nothing.
  void resetHighWater() {
    tesk::AlgorithmMemory::memTraceInit(kForceTrace);
    tesk::AlgorithmMemory::memFinalCheck();
  }
  void TearDown() override {
    tesk::AlgorithmMemory::memFinalCheck();
    tesk::AlgorithmMemory::memTraceInit(0);
    tesk::AlgorithmMemory::memFinalCheck();
  }
  vrel_test::MaskedLogCapture log{0x0f};
};

// The box is read in place: the scratch holds the destination's RGBA bytes,
// whatever the box's size, twice for a quarter turn; a box of the
// destination's size needs only the quarter turn's.
TEST_F(FaceCropTrace, ScratchOfTheDestinationsSizeIsGivenBack) {
  struct Case {
    sFaceVRELFaceRect box;
    int side;
    int orientation;
    int buffers;
  };
  const Case cases[] = {
      {kWide, 16, 90, 2}, {kWide, 16, 270, 2}, {kWide, 16, 0, 1},
      {kWide, 16, 180, 1}, {{7, 1, 10, 12}, 24, 0, 1}, {{7, 1, 10, 12}, 24, 90, 2},
      {kSquare, 20, 0, 0}, {kSquare, 20, 180, 0}, {kSquare, 20, 270, 1},
  };
  PatternedPhoto photo;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " at " << c.orientation);
    resetHighWater();
    std::vector<uint8_t> dst = guardedDestination(static_cast<size_t>(c.side) * c.side * kRgb);
    ASSERT_EQ(crop(photo, dst, c.box, c.side, c.side, c.orientation), SDK_SUCCESS);
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), 0);
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemMaxSize(),
              c.buffers * c.side * c.side * kRgba);
  }
}

TEST_F(FaceCropTrace, RefusalsTakeNoScratch) {
  PatternedPhoto photo;
  std::vector<uint8_t> dst = guardedDestination(16 * 16 * kRgb);
  EXPECT_EQ(crop(photo, dst, {kPhotoW - 8, 4, 9, 8}, 16, 16, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(crop(photo, dst, kSquare, 1 << 28, 1 << 28, 0), SDK_MEMORY_ALLOCATE_ERR);
  EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), 0);
  EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemMaxSize(), 0);
}

// ---- buffer fit ------------------------------------------------------------------------

struct Fit {
  int side;
  unsigned long bufferBytes;
  bool fits;
};

class RgbSquareFit : public ::testing::TestWithParam<Fit> {};

TEST_P(RgbSquareFit, ComparesTheSquaresBytesWithTheBuffer) {
  const Fit& c = GetParam();
  EXPECT_EQ(rgbSquareFits(c.side, c.bufferBytes), c.fits);
}

constexpr unsigned long kCropBuffer = 67108864ul;
constexpr unsigned long kNetworkBuffer = 7077888ul;

INSTANTIATE_TEST_SUITE_P(Thresholds, RgbSquareFit,
                         ::testing::Values(Fit{4729, kCropBuffer, true},
                                           Fit{4730, kCropBuffer, false},
                                           Fit{1536, kNetworkBuffer, true},
                                           Fit{1537, kNetworkBuffer, false}, Fit{1, 3, true},
                                           Fit{1, 2, false}, Fit{0, kCropBuffer, false},
                                           Fit{-4, kCropBuffer, false}, Fit{INT_MAX, ~0ul, true}));

}  // namespace
