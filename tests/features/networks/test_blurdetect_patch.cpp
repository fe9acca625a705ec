// The blur grader's per-face pieces without the runtime: the grades and the
// fusion alpha from the model's four outputs, and the upright luma patch of a
// face's box.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BlurPhotos.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "common/utils/FaceList.h"
#include "features/blurdetect/BlurDetect.h"
#include "features/blurdetect/BlurDetectTexts.h"
#include "support/log_capture.h"
#include "support/test_bytes.h"

namespace {

using namespace blur_test;
using vrel_test::formatText;
namespace texts = vrel::blurdetect;

using BlurBytes = std::array<uint8_t, 9>;
using LossyBytes = std::array<uint8_t, 5>;

// Nine 183s: every class weighs 1, the expectation is class 4.
constexpr BlurBytes kBlur400 = {183, 183, 183, 183, 183, 183, 183, 183, 183};
// Five 156s: expectation class 2.
constexpr LossyBytes kLossy200 = {156, 156, 156, 156, 156};

// Outputs that put the blur expectation (x 100) about half a unit above the
// named level, so that single-precision rounding cannot move the level.
constexpr BlurBytes kBlur200 = {0, 0, 127, 100, 0, 0, 0, 0, 0};    // 200.46
// The constants come in pairs around each level that halves alpha: 299 and 300, 349 and 350, 399
// and 400, 499 and 500. Their fractions all stay below one half, so cutting and rounding give the
// same level.
constexpr BlurBytes kBlur299 = {100, 0, 0, 132, 0, 0, 0, 0, 0};    // 299.48
constexpr BlurBytes kBlur300 = {0, 0, 0, 127, 100, 0, 0, 0, 0};    // 300.46
// The bytes are so low that the seven zero classes still carry some weight and belong in the sum;
// in the constants with bytes of 100 or more they hardly count.
constexpr BlurBytes kBlur349 = {14, 0, 0, 0, 23, 0, 0, 0, 0};      // 349.41
// Classes 3 and 8 share the weight. With the 111 weighing about 8.9 times the 100, (3 * 8.9 + 8) /
// 9.9 is about 3.505, so eleven byte steps are worth a factor of nearly nine.
constexpr BlurBytes kBlur350 = {0, 0, 0, 111, 0, 0, 0, 0, 100};    // 350.47
constexpr BlurBytes kBlur399 = {100, 0, 0, 0, 133, 0, 0, 0, 0};    // 399.43
constexpr BlurBytes kBlur499 = {100, 0, 0, 0, 0, 134, 0, 0, 0};    // 499.42
// The 107 weighs about four times the 100: (1 + 6 * 4) / 5 = 5. A change of one byte step moves
// the level well off its limit, so new constants have to be computed and not estimated.
constexpr BlurBytes kBlur500 = {0, 100, 0, 0, 0, 0, 107, 0, 0};    // 500.42

// One call of blurDetectPostProcess: the four model outputs, the exposure time and the face width
// going in, then the levels and alpha expected back. For example, at 0.008 blurLevel 499 keeps
// alpha 1 and 500 halves it, while 0.05f already falls into the band where 300 is enough.
struct GradeCase {
  const char* name;
  BlurBytes blur;
  uint8_t motion;
  LossyBytes lossy;
  uint8_t noise;
  float exposureTime;
  // Passed as an argument of its own. It matters beyond 0.05: at 0.06 a width of 150 gives alpha 0
  // and 151 gives 1 for the same blurLevel 200.
  int width;
  int blurLevel;
  // One hundred times the expected class, so the five lossy classes span 0 to 400, where the nine
  // blur classes span 0 to 800.
  int lossyLevel;
  // Either 0 or 1; the step lies between the noise bytes 128 and 129.
  int noiseLevel;
  float alpha;
};

// Exposure bands (upper bound: blurLevel that halves alpha): 0.01: 500,
// 0.02: 400, 0.05: 350, 0.1: 300, beyond 0.1 alpha 0; faces narrower than 151
// get 0 beyond 0.05. Single-precision times are widened before the
// comparison: 0.01f and 0.02f lie just below their bounds, 0.05f and 0.1f
// just above.
const GradeCase kGradeCases[] = {
    {"EqualBlurAndLossyBytes", kBlur400, 0, kLossy200, 0, 0.008f, 400, 400, 200, 0, 1.0f},
    {"BlurTopClass", {0, 0, 0, 0, 0, 0, 0, 0, 255}, 0, kLossy200, 0, 0.008f, 400, 800, 200, 0,
     0.5f},
    {"BlurBottomClass", {255, 0, 0, 0, 0, 0, 0, 0, 0}, 0, kLossy200, 0, 0.008f, 400, 0, 200, 0,
     1.0f},
    {"LossyTopClass", kBlur400, 0, {0, 0, 0, 0, 255}, 0, 0.008f, 400, 400, 400, 0, 1.0f},
    {"LossyBottomClass", kBlur400, 0, {255, 0, 0, 0, 0}, 0, 0.008f, 400, 400, 0, 0, 1.0f},
    // The two heads have their own scales: the same bytes grade differently.
    {"LossyMixedClasses", kBlur400, 0, {150, 170, 160, 120, 180}, 0, 0.008f, 400, 400, 345, 0,
     1.0f},
    {"LossyBytesOfBlur499", kBlur499, 0, {100, 0, 0, 0, 0}, 0, 0.008f, 400, 499, 0, 0, 1.0f},
    {"Noise128", kBlur400, 0, kLossy200, 128, 0.008f, 400, 400, 200, 0, 1.0f},
    {"Noise129", kBlur400, 0, kLossy200, 129, 0.008f, 400, 400, 200, 1, 1.0f},
    {"Noise255", kBlur400, 255, kLossy200, 255, 0.008f, 400, 400, 200, 1, 1.0f},
    {"Dim499", kBlur499, 0, kLossy200, 0, 0.008f, 400, 499, 200, 0, 1.0f},
    {"Dim500", kBlur500, 0, kLossy200, 0, 0.008f, 400, 500, 200, 0, 0.5f},
    {"SinglePrecision001InFirstBand", kBlur400, 0, kLossy200, 0, 0.01f, 400, 400, 200, 0, 1.0f},
    {"Above001", kBlur400, 0, kLossy200, 0, 0.0100001f, 400, 400, 200, 0, 0.5f},
    {"Band002At399", kBlur399, 0, kLossy200, 0, 0.015f, 400, 399, 200, 0, 1.0f},
    {"Band002At400", kBlur400, 0, kLossy200, 0, 0.015f, 400, 400, 200, 0, 0.5f},
    {"SinglePrecision002InSecondBand", kBlur350, 0, kLossy200, 0, 0.02f, 400, 350, 200, 0, 1.0f},
    {"Above002", kBlur350, 0, kLossy200, 0, 0.0200001f, 400, 350, 200, 0, 0.5f},
    {"Band005At349", kBlur349, 0, kLossy200, 0, 0.04f, 400, 349, 200, 0, 1.0f},
    {"Band005At350", kBlur350, 0, kLossy200, 0, 0.04f, 400, 350, 200, 0, 0.5f},
    {"SinglePrecision005InFourthBand", kBlur300, 0, kLossy200, 0, 0.05f, 400, 300, 200, 0, 0.5f},
    {"Below005", kBlur300, 0, kLossy200, 0, 0.0499999f, 400, 300, 200, 0, 1.0f},
    {"Band01At299", kBlur299, 0, kLossy200, 0, 0.08f, 400, 299, 200, 0, 1.0f},
    {"Band01At300", kBlur300, 0, kLossy200, 0, 0.08f, 400, 300, 200, 0, 0.5f},
    {"SinglePrecision01Beyond", kBlur400, 0, kLossy200, 0, 0.1f, 400, 400, 200, 0, 0.0f},
    {"Below01", kBlur400, 0, kLossy200, 0, 0.0999999f, 400, 400, 200, 0, 0.5f},
    {"LongExposure", {0, 0, 0, 0, 0, 0, 0, 0, 255}, 0, kLossy200, 0, 0.5f, 400, 800, 200, 0, 0.0f},
    {"Width150Beyond005", kBlur200, 0, kLossy200, 0, 0.06f, 150, 200, 200, 0, 0.0f},
    {"Width151Beyond005", kBlur200, 0, kLossy200, 0, 0.06f, 151, 200, 200, 0, 1.0f},
    {"Width150At005", kBlur200, 0, kLossy200, 0, 0.05f, 150, 200, 200, 0, 0.0f},
    {"Width150Below005", kBlur200, 0, kLossy200, 0, 0.04f, 150, 200, 200, 0, 1.0f},
};

class PostProcessGrades : public ::testing::TestWithParam<GradeCase> {};

// Runs one row of the table on a fresh entry, then checks that nothing besides the five graded
// fields was written.
TEST_P(PostProcessGrades, SetsLevelsAndFusionAlpha) {
  const GradeCase& c = GetParam();
  // Motion and noise are single values, but the function reads every model output through a
  // pointer, so they are wrapped in arrays of one byte.
  const uint8_t motion[1] = {c.motion};
  const uint8_t noise[1] = {c.noise};
  auto face = std::make_unique<sSingleFaceInfo>(ungradedFace());
  face->rect.w = 999;  // the width argument decides, not the entry's box
  // Copied after rect.w is changed, so that the edit above is part of the reference.
  auto before = std::make_unique<sSingleFaceInfo>(*face);

  blurDetectPostProcess(c.blur.data(), motion, c.lossy.data(), noise, face.get(), 100,
                        c.exposureTime, 0, c.width);
  EXPECT_EQ(face->blurLevel, c.blurLevel);
  EXPECT_EQ(face->lossyLevel, c.lossyLevel);
  EXPECT_EQ(face->noiseLevel, c.noiseLevel);
  // Expected to be 0 in every row, including the one whose motion byte is 255: the motion output
  // does not set this flag.
  EXPECT_EQ(face->isMotionBlur, 0);
  // Exact comparison of floats works because alpha takes just the values 0, 0.5 and 1, which
  // single precision holds exactly.
  EXPECT_EQ(face->alpha, c.alpha);

  // Nothing else of the entry changes.
  before->blurLevel = face->blurLevel;
  // Takes over the graded fields, right or wrong, so the byte comparison below judges the rest of
  // the entry and does not repeat the checks above.
  before->lossyLevel = face->lossyLevel;
  before->noiseLevel = face->noiseLevel;
  before->isMotionBlur = face->isMotionBlur;
  before->alpha = face->alpha;
  EXPECT_EQ(std::memcmp(face.get(), before.get(), sizeof(sSingleFaceInfo)), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostProcessGrades, ::testing::ValuesIn(kGradeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the single debug line each call writes, with both the raw scores and the resulting grades
// in it.
TEST(BlurPostProcess, LogsScoresAndGradesAtDebug) {
  vrel_test::MaskedLogCapture log{0x0f};
  const uint8_t motion[1] = {230};  // the motion logistic's centre: 0.5
  const uint8_t noise[1] = {0};     // 100 / (1 + e^0) = 50
  auto face = std::make_unique<sSingleFaceInfo>(ungradedFace());
  // At 0.03 a blurLevel of 350 is enough to halve alpha, so 400 gives the 0.5 at the end of the
  // line. The 320 passed here is printed just before it.
  blurDetectPostProcess(kBlur400.data(), motion, kLossy200.data(), noise, face.get(), 320, 0.03f,
                        0, 200);
  // An ASSERT, because the lines below read entry 0.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.entries()[0].priority, 3);  // Android DEBUG
  // Compares from "() " onwards, so the text in front of it is left open.
  EXPECT_TRUE(vrel_test::endsWith(
      log.lines()[0], "() " + formatText(texts::kPostProcessFormat, 0.5, 0, 50.0, 4.0, 2.0, 0, 200,
                                         0, 400, 320, 0.5)))
      << log.lines()[0];

  // fNoise is the truncated percentage: 100 / (1 + e^-1) = 73.1 gives 73.
  log.clear();
  const uint8_t noiseOne[1] = {1};
  // Thirty steps below the centre of 230 the motion logistic has fallen from 0.5 to about 0.002.
  const uint8_t motionLow[1] = {200};
  // An exposure of 0.2 is beyond the last band, so alpha is 0 whatever the blurLevel; the logged
  // line ends in 0.0.
  blurDetectPostProcess(kBlur400.data(), motionLow, kLossy200.data(), noiseOne, face.get(), 0,
                        0.2f, 0, 200);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(vrel_test::endsWith(
      log.lines()[0], "() " + formatText(texts::kPostProcessFormat, 0.0020230, 1, 73.0, 4.0, 2.0,
                                         0, 200, 0, 400, 0, 0.0)))
      << log.lines()[0];
}

// --- getFacePatch -----------------------------------------------------------

// A destination of `bytes` bytes holding the guard byte.
std::vector<uint8_t> guardedPatch(size_t bytes) {
  // A byte that still holds the guard was not written, which lets the refusal tests prove that the
  // destination stayed as it was.
  return std::vector<uint8_t>(bytes, vrel_test::kGuard);
}

// Returns the patch and hands the status back through a pointer, so a test can compare the bytes
// in one expression and check the status in the next statement.
std::vector<uint8_t> patchOf(Image* image, int w, int h, sRect box, int orientation,
                             int* status) {
  // Widening w before the product keeps the multiplication out of int.
  std::vector<uint8_t> patch = guardedPatch(static_cast<size_t>(w) * h);
  *status = getFacePatch(image, patch.data(), w, h, box, orientation);
  return patch;
}

TEST(FacePatch, BoxOfThePatchSizeGivesItsLumaAndEachOrientationTurnsItUpright) {
  // The photograph is larger than the box on all sides: the box ends at x 72 and y 68 of 96 x 80,
  // so clipping plays no part.
  PatternedPhoto photo(96, 80);
  // A non-square patch: the quarter turns give h x w.
  constexpr int w = 32, h = 48;
  // Box and patch have the same size, so no scaling blurs the comparison and each output byte
  // stems from one pixel.
  const sRect box{40, 20, w, h};
  const std::vector<uint8_t> luma = lumaOfRegion(photo.pixels, box.x, box.y, w, h);
  for (int orientation : {0, 90, 180, 270}) {
    SCOPED_TRACE(orientation);
    int status = -1;
    // After a quarter turn the rows are 48 bytes long and there are 32 of them. The total stays
    // 1536 bytes, so the same buffer size serves all four orientations.
    EXPECT_EQ(patchOf(&photo.image, w, h, box, orientation, &status),
              turnedUpright(luma, w, h, orientation));
    EXPECT_EQ(status, SDK_SUCCESS);
  }
  // An orientation outside the four is kept as stored.
  int status = -1;
  // 45 is not refused: the call succeeds and the patch equals the unturned luma.
  EXPECT_EQ(patchOf(&photo.image, w, h, box, 45, &status), luma);
  EXPECT_EQ(status, SDK_SUCCESS);
  // Checks that reading the photograph four times over and once more has left the memory around
  // its pixels alone.
  EXPECT_TRUE(photo.pixels.outsideUntouched());
}

TEST(FacePatch, UniformColourGivesUniformLumaAtAnyScale) {
  // The box of 61 x 41 is stretched to 64 x 96, by different factors across and down. Equal pixels
  // must survive both, and the quarter turn as well.
  vrel_test::TestImage pixels(70, 50, 4);
  fillColour(pixels, 200, 100, 50);
  Image image = photographOf(pixels);
  int status = -1;
  // (9797 * 200 + 19234 * 100 + 3735 * 50 + 16384) >> 15 = 124
  EXPECT_EQ(patchOf(&image, 64, 96, sRect{3, 5, 61, 41}, 90, &status),
            std::vector<uint8_t>(64 * 96, 124));
  EXPECT_EQ(status, SDK_SUCCESS);
}

// A box hanging over the photograph's edges is cut to the part inside it:
// inside the record's width and height, which a plane that gives no width,
// height, scanline or size of its own (hosts may leave them at 0) does not
// change.
TEST(FacePatch, BoxIsClippedToThePhotograph) {
  PatternedPhoto photo(60, 40);
  // A copy of the record that still points to the same pixels; just the plane's own measures are
  // cleared.
  Image bare = photo.image;
  bare.plane[0].width = bare.plane[0].height = bare.plane[0].scanline = 0;
  bare.plane[0].planeSize = 0;
  // Each pair gives a box and its expected remainder. In the first, x runs from -7 to 23 and y
  // from -5 to 20, leaving 23 x 20 at the origin; in the second, x 75 and y 50 are cut to 60 and
  // 40, leaving 15 x 10. The third is cut on the left, right and bottom at once.
  const struct {
    sRect box;
    sRect inside;
  } cases[] = {
      {{-7, -5, 30, 25}, {0, 0, 23, 20}},
      {{45, 30, 30, 20}, {45, 30, 15, 10}},
      {{-3, 10, 70, 50}, {0, 10, 60, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box.x << "," << c.box.y << " " << c.box.w << "x"
                                    << c.box.h);
    int clippedStatus = -1, status = -1;
    // The reference comes from the same function given the already cut box. Equal patches mean
    // that the remaining part is stretched over the whole patch, with no border filled in for what
    // was cut away.
    const std::vector<uint8_t> expected =
        patchOf(&photo.image, 24, 16, c.inside, 180, &clippedStatus);
    EXPECT_EQ(patchOf(&photo.image, 24, 16, c.box, 180, &status), expected);
    EXPECT_EQ(status, SDK_SUCCESS);
    EXPECT_EQ(clippedStatus, SDK_SUCCESS);
    // Reset so that the check below cannot pass on the status of the previous call.
    status = -1;
    EXPECT_EQ(patchOf(&bare, 24, 16, c.box, 180, &status), expected);
    EXPECT_EQ(status, SDK_SUCCESS);
  }
  // Cut to the patch's own size, the box gives the luma of the part inside.
  int status = -1;
  // The box runs from -8 to 24 and from -6 to 16, so 24 x 16 remain, exactly the patch. This
  // checks clipping against the pixels themselves, where the loop compared two results of
  // getFacePatch.
  EXPECT_EQ(patchOf(&photo.image, 24, 16, sRect{-8, -6, 32, 22}, 0, &status),
            lumaOfRegion(photo.pixels, 0, 0, 24, 16));
  EXPECT_EQ(status, SDK_SUCCESS);
}

// Ties the fixed-size call used for grading to getFacePatch, so the other patch tests hold for it
// too. The 250 x 230 box is enlarged and turned, which exercises both steps.
TEST(FacePatch, PrePorcessIsThePatchAt512) {
  PatternedPhoto photo(300, 260, 9);
  const sFaceVRELFaceRect box{12, 8, 250, 230};
  std::vector<uint8_t> patch = guardedPatch(kPatchBytes);
  EXPECT_EQ(blurDetectPrePorcess(&photo.image, box, patch.data(), 270), SDK_SUCCESS);
  int status = -1;
  EXPECT_EQ(patch, patchOf(&photo.image, kPatchSide, kPatchSide,
                           sRect{box.x, box.y, box.w, box.h}, 270, &status));
}

// A success status therefore does not by itself mean that the patch was filled: with a format
// other than the accepted one the destination keeps its old bytes, and one debug line names the
// format.
TEST(FacePatch, AnotherFormatWritesNothingAndReportsSuccess) {
  vrel_test::MaskedLogCapture log{0x0f};
  PatternedPhoto photo(40, 30);
  photo.image.format = 5;
  int status = -1;
  EXPECT_EQ(patchOf(&photo.image, 16, 16, sRect{0, 0, 16, 16}, 0, &status),
            guardedPatch(16 * 16));
  EXPECT_EQ(status, SDK_SUCCESS);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.entries()[0].priority, 3);
  EXPECT_TRUE(vrel_test::endsWith(log.lines()[0], "() " + formatText(texts::kWrongFormatFormat, 5)));
}

// Refusals: nothing is written.
struct PatchRefusal {
  // Each row breaks one condition and keeps the rest valid, so the result can be traced to that
  // condition.
  const char* name;
  bool nullImage;
  bool nullPlane;
  bool nullDestination;
  // The patch size must be positive and even in both directions. INT_MAX / 4 + 1 is 2^29, which is
  // even, but at four bytes a pixel a row takes 2^31 bytes, one more than int can hold.
  int w, h;
  // A box needs at least one pixel inside the 40 x 30 photograph. The rejected ones just touch an
  // edge: x 40 or y 30 is the first position outside, and -8 + 8 or -9 + 9 ends at 0.
  sRect box;
  int result;
};

// Lies fully inside the photograph and matches the usual 16 x 16 patch, so rows that use it fail
// for another reason.
constexpr sRect kInside{4, 4, 16, 16};

const PatchRefusal kPatchRefusals[] = {
    {"NullPhotograph", true, false, false, 16, 16, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"NullPlane", false, true, false, 16, 16, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"NullDestination", false, false, true, 16, 16, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"ZeroWidth", false, false, false, 0, 16, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"NegativeHeight", false, false, false, 16, -2, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"OddWidth", false, false, false, 15, 16, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"OddHeight", false, false, false, 16, 17, kInside, SDK_INVALID_ARGUMENT_ERR},
    {"WidthBeyondIntStride", false, false, false, INT_MAX / 4 + 1, 2, kInside,
     SDK_INVALID_ARGUMENT_ERR},
    {"BoxRightOfPhotograph", false, false, false, 16, 16, {40, 4, 8, 8}, SDK_INVALID_ARGUMENT_ERR},
    {"BoxBelowPhotograph", false, false, false, 16, 16, {4, 30, 8, 8}, SDK_INVALID_ARGUMENT_ERR},
    {"BoxLeftOfPhotograph", false, false, false, 16, 16, {-8, 4, 8, 8}, SDK_INVALID_ARGUMENT_ERR},
    {"BoxAbovePhotograph", false, false, false, 16, 16, {4, -9, 8, 9}, SDK_INVALID_ARGUMENT_ERR},
    {"EmptyBox", false, false, false, 16, 16, {4, 4, 0, 8}, SDK_INVALID_ARGUMENT_ERR},
    {"NegativeBox", false, false, false, 16, 16, {10, 10, -4, -4}, SDK_INVALID_ARGUMENT_ERR},
    // 2^58 bytes of RGBA work buffer: no allocator delivers them.
    {"NoWorkBuffer", false, false, false, 1 << 28, 1 << 28, kInside, SDK_MEMORY_ALLOCATE_ERR},
};

class FacePatchRefusal : public ::testing::TestWithParam<PatchRefusal> {};

TEST_P(FacePatchRefusal, WritesNothing) {
  const PatchRefusal& c = GetParam();
  vrel_test::MaskedLogCapture log{0x0f};
  PatternedPhoto photo(40, 30);
  if (c.nullPlane) photo.image.plane[0].data = nullptr;
  // The buffer has 4096 bytes, far less than the largest rows ask for, so those calls have to be
  // refused before the first write.
  std::vector<uint8_t> patch = guardedPatch(64 * 64);
  EXPECT_EQ(getFacePatch(c.nullImage ? nullptr : &photo.image,
                         c.nullDestination ? nullptr : patch.data(), c.w, c.h, c.box, 90),
            c.result);
  EXPECT_EQ(patch, guardedPatch(64 * 64));
  // Refusals are silent here, unlike the wrong format. The grading loop reports them, with the
  // index of the face and the name of the status.
  EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FacePatchRefusal, ::testing::ValuesIn(kPatchRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
