// The geometry of face alignment: points carried into the upright crop at
// each turn (the box's corners, points outside it, the fused resize step);
// the similarity onto the template, its inverse, and the refusal of points
// that give none; the rectangle mapping with its per-step lines; the
// polynomial arctangent over the circle; and the level-eyes test.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "common/utils/FaceAlignment.h"
#include "common/utils/FaceAlignmentTexts.h"
#include "support/log_capture.h"

namespace {

using vrel_test::formatText;
using Messages = std::vector<std::string>;
namespace texts = vrel::alignment;

constexpr auto kNone = qel::RMTMode::NONE;
constexpr auto kHalf = qel::RMTMode::ROTATE_180;
constexpr auto kCw = qel::RMTMode::ROTATE_90_CW;
constexpr auto kCcw = qel::RMTMode::ROTATE_90_CCW;
constexpr double kPi = 3.14159265358979323846;
constexpr int kLogMaskAll = 0x0f;

// The messages (after the line head) of one level's captured lines.
Messages messagesOf(const vrel_test::LogCapture& capture, const char* level) {
  Messages selected;
  vrel_test::LogLine parsed;
  for (const std::string& text : capture.lines()) {
    if (vrel_test::readLogLine(text, "%s", &parsed) && parsed.level == level) {
      selected.push_back(parsed.fields[0]);
    }
  }
  return selected;
}

// ---- points into the crop -------------------------------------------------------

struct Box {
  int x, y, w, h;
};

struct PointCase {
  const char* name;
  Box box;
  int side;  // the crop's side (dstW = dstH)
  qel::RMTMode mode;
  float x, y;
  float expectedX, expectedY;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class CropPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(CropPoints, LandWhereTheUprightCropShowsThem) {
  const PointCase& c = GetParam();
  const float src[2] = {c.x, c.y};
  float dst[2] = {-7.0f, -7.0f};
  EXPECT_EQ(crop_resize_rotate_ffd(src, dst, 2, c.mode, 640, 480, c.side, c.side, c.box.x, c.box.y,
                                   c.box.w, c.box.h),
            SDK_SUCCESS);
  EXPECT_EQ(dst[0], c.expectedX);
  EXPECT_EQ(dst[1], c.expectedY);
}

// A 200 x 100 box resized to 100 x 100 (the axes scale differently), and a
// square box cut at its own size.
constexpr Box kWideBox{40, 30, 200, 100};
constexpr Box kSquareBox{40, 30, 280, 280};
constexpr Box kSameSizeBox{0, 0, 100, 100};

INSTANTIATE_TEST_SUITE_P(
    Cases, CropPoints,
    ::testing::Values(
        // The box's top-left corner at each turn.
        PointCase{"TopLeftLevel", kWideBox, 100, kNone, 40, 30, 0, 0},
        PointCase{"TopLeftHalfTurn", kWideBox, 100, kHalf, 40, 30, 99, 99},
        PointCase{"TopLeftQuarterClockwise", kWideBox, 100, kCw, 40, 30, 99, 0},
        PointCase{"TopLeftQuarterCounter", kWideBox, 100, kCcw, 40, 30, 0, 99},
        PointCase{"SquareTopLeftClockwise", kSquareBox, 280, kCw, 40, 30, 279, 0},
        PointCase{"SquareTopLeftCounter", kSquareBox, 280, kCcw, 40, 30, 0, 279},
        // The box's last pixel.
        PointCase{"BottomRightLevel", kWideBox, 100, kNone, 239, 129, 99, 99},
        PointCase{"BottomRightClockwise", kWideBox, 100, kCw, 239, 129, 0, 99},
        // Left of and above the box: as on its corner.
        PointCase{"LeftAboveLevel", kWideBox, 100, kNone, 10, 5, 0, 0},
        PointCase{"LeftAboveClockwise", kWideBox, 100, kCw, 10, 5, 99, 0},
        PointCase{"LeftOnlyLevel", kWideBox, 100, kNone, -3, 80, 0, 50},
        // Beyond the right and bottom edges: no limit.
        PointCase{"BeyondLevel", kWideBox, 100, kNone, 300, 200, 129, 170},
        PointCase{"BeyondHalfTurn", kWideBox, 100, kHalf, 300, 200, -30, -71},
        // Fractions are cut off before the point is placed.
        PointCase{"FractionHalfTurn", kWideBox, 100, kHalf, 140.9f, 80.9f, 50, 49},
        PointCase{"FractionCounter", kWideBox, 100, kCcw, 140.9f, 80.9f, 50, 50},
        // 1.5 x 100 x fl(1/100) - 0.5 is 0.99999997 in one fused step; a
        // separately rounded product would give 1.
        PointCase{"FusedResizeStep", kSameSizeBox, 100, kNone, 1, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CropPointCount, HalfAPointIsIgnoredAndBelowTwoValuesNothingIsWritten) {
  const float src[4] = {40, 30, 140.9f, 80.9f};
  for (int n : {0, 1, 3}) {
    SCOPED_TRACE(n);
    float dst[4] = {-7, -7, -7, -7};
    EXPECT_EQ(crop_resize_rotate_ffd(src, dst, n, kNone, 640, 480, 100, 100, kWideBox.x, kWideBox.y,
                                     kWideBox.w, kWideBox.h),
              SDK_SUCCESS);
    const bool onePoint = n == 3;
    EXPECT_EQ(dst[0], onePoint ? 0.0f : -7.0f);
    EXPECT_EQ(dst[1], onePoint ? 0.0f : -7.0f);
    EXPECT_EQ(dst[2], -7.0f);
    EXPECT_EQ(dst[3], -7.0f);
  }
}

// ---- the similarity -------------------------------------------------------------

// The five-point template on the 1536 canvas (model side 1024, offset 256).
std::vector<float> templatePoints() {
  const float fractions[10] = {0.3769168f,  0.46864668f, 0.62285703f, 0.46912813f, 0.50123864f,
                               0.61331916f, 0.39308828f, 0.72541094f, 0.6115022f,  0.7249047f};
  std::vector<float> points(10);
  for (int i = 0; i < 10; ++i) points[i] = 256.0f + fractions[i] * 1024.0f;
  return points;
}

// The face whose points the similarity (rotation by -degrees, scale, then
// the shift) lays exactly onto the template.
std::vector<float> faceFor(const std::vector<float>& target, double degrees, double scale,
                           double shiftX, double shiftY) {
  const double a = degrees * kPi / 180.0;
  std::vector<float> face(10);
  for (int i = 0; i < 10; i += 2) {
    const double x = (target[i] - shiftX) / scale;
    const double y = (target[i + 1] - shiftY) / scale;
    face[i] = static_cast<float>(std::cos(a) * x - std::sin(a) * y);
    face[i + 1] = static_cast<float>(std::sin(a) * x + std::cos(a) * y);
  }
  return face;
}

struct SimilarityCase {
  const char* name;
  double degrees;  // the face's turn, undone by the similarity
  double scale;
  double shiftX, shiftY;
};

void PrintTo(const SimilarityCase& c, std::ostream* os) { *os << c.name; }

class Similarity : public ::testing::TestWithParam<SimilarityCase> {};

TEST_P(Similarity, LaysThePointsOnTheTemplateAndTheInverseUndoesIt) {
  const SimilarityCase& c = GetParam();
  const std::vector<float> target = templatePoints();
  const std::vector<float> face = faceFor(target, c.degrees, c.scale, c.shiftX, c.shiftY);
  float m[9];
  float inv[9];
  vrel_test::MaskedLogCapture capture(kLogMaskAll);
  ASSERT_EQ(cal_homo_matrix(face.data(), target.data(), m, inv), SDK_SUCCESS);
  EXPECT_TRUE(capture.lines().empty());

  // A similarity: rotation and uniform scale, nothing projective.
  EXPECT_EQ(m[6], 0.0f);
  EXPECT_EQ(m[7], 0.0f);
  EXPECT_EQ(m[8], 1.0f);
  EXPECT_NEAR(m[0], m[4], 1e-5 * c.scale);
  EXPECT_NEAR(m[1], -m[3], 1e-5 * c.scale);
  EXPECT_NEAR(std::hypot(m[0], m[3]), c.scale, 1e-5 * c.scale);
  const double turn = std::atan2(static_cast<double>(m[3]), static_cast<double>(m[0]));
  EXPECT_NEAR(std::remainder(turn + c.degrees * kPi / 180.0, 2 * kPi), 0.0, 1e-5);
  if (c.degrees == 0.0) {
    EXPECT_NEAR(m[1], 0.0f, 1e-6 * c.scale);
    EXPECT_NEAR(m[3], 0.0f, 1e-6 * c.scale);
  }
  for (int i = 0; i < 10; i += 2) {
    EXPECT_NEAR(m[0] * face[i] + m[1] * face[i + 1] + m[2], target[i], 2e-3) << i;
    EXPECT_NEAR(m[3] * face[i] + m[4] * face[i + 1] + m[5], target[i + 1], 2e-3) << i;
  }
  // M x M^-1 is the identity to single precision: each entry within a few
  // units of the last place of the terms that make it.
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) {
      double sum = 0.0;
      double size = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double term = static_cast<double>(m[3 * r + k]) * inv[3 * k + col];
        sum += term;
        size += std::fabs(term);
      }
      EXPECT_NEAR(sum, r == col ? 1.0 : 0.0, 4 * FLT_EPSILON * size) << r << "," << col;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Similarity,
                         ::testing::Values(SimilarityCase{"Identity", 0, 1, 0, 0},
                                           // Already on the template up to scale and shift.
                                           SimilarityCase{"ScaledAndShifted", 0, 3.7, -2100, -1900},
                                           SimilarityCase{"Rolled20", 20, 2.4, -900, 300},
                                           SimilarityCase{"RolledMinus30", -30, 0.8, 150, -40},
                                           SimilarityCase{"Rolled90", 90, 4.1, 500, -2500},
                                           SimilarityCase{"UpsideDown", 180, 1.3, 1800, 1700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimilarityPoints, FivePointsOnOneLineStillGiveASimilarity) {
  const float line[10] = {100, 100, 150, 125, 200, 150, 250, 175, 300, 200};
  float m[9];
  float inv[9];
  ASSERT_EQ(cal_homo_matrix(line, templatePoints().data(), m, inv), SDK_SUCCESS);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(std::isfinite(m[i]) && std::isfinite(inv[i])) << i;
  }
}

// Points that give no invertible similarity are refused before anything is
// written, with one ERROR line naming them.
struct DegenerateCase {
  const char* name;
  void (*spoil)(std::vector<float>& src, std::vector<float>& dst);
};

void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }

class DegeneratePoints : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegeneratePoints, AreRefusedWithOutputsUntouched) {
  std::vector<float> dst = templatePoints();
  std::vector<float> src = faceFor(dst, 20, 2.0, 0, 0);
  GetParam().spoil(src, dst);
  float m[9];
  float inv[9];
  for (int i = 0; i < 9; ++i) {
    m[i] = -3.0f;
    inv[i] = -5.0f;
  }
  vrel_test::MaskedLogCapture capture(kLogMaskAll);
  EXPECT_EQ(cal_homo_matrix(src.data(), dst.data(), m, inv), SDK_INVALID_ARGUMENT_ERR);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(m[i], -3.0f) << i;
    EXPECT_EQ(inv[i], -5.0f) << i;
  }
  const double s[10] = {src[0], src[1], src[2], src[3], src[4],
                        src[5], src[6], src[7], src[8], src[9]};
  const double d[10] = {dst[0], dst[1], dst[2], dst[3], dst[4],
                        dst[5], dst[6], dst[7], dst[8], dst[9]};
  EXPECT_EQ(messagesOf(capture, tesk::kLogLevelError),
            Messages{formatText(texts::kDegeneratePointsFormat, s[0], s[1], s[2], s[3], s[4], s[5],
                                s[6], s[7], s[8], s[9], d[0], d[1], d[2], d[3], d[4], d[5], d[6],
                                d[7], d[8], d[9])});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DegeneratePoints,
    ::testing::Values(DegenerateCase{"AllFiveSourcePointsEqual",
                                     [](std::vector<float>& s, std::vector<float>&) {
                                       for (int i = 0; i < 10; i += 2) {
                                         s[i] = 321.0f;
                                         s[i + 1] = 123.0f;
                                       }
                                     }},
                      // Every source point onto one place: a scale of 0, no inverse.
                      DegenerateCase{"AllFiveDestinationPointsEqual",
                                     [](std::vector<float>&, std::vector<float>& d) {
                                       for (int i = 0; i < 10; i += 2) {
                                         d[i] = 700.0f;
                                         d[i + 1] = 800.0f;
                                       }
                                     }},
                      DegenerateCase{"SourceNotANumber",
                                     [](std::vector<float>& s, std::vector<float>&) {
                                       s[3] = std::numeric_limits<float>::quiet_NaN();
                                     }},
                      DegenerateCase{"DestinationInfinite",
                                     [](std::vector<float>&, std::vector<float>& d) {
                                       d[8] = std::numeric_limits<float>::infinity();
                                     }},
                      // Points 1e-40 apart need a scale beyond single precision.
                      DegenerateCase{"ScaleBeyondSinglePrecision",
                                     [](std::vector<float>& s, std::vector<float>&) {
                                       for (float& v : s) v *= 1e-40f;
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the rectangle mapping ---------------------------------------------------------

struct RectCase {
  const char* name;
  Box crop;
  sFaceVRELFaceRect rect;
  qel::RMTMode mode;
  sFaceVRELFaceRect expected;
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectMapping : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectMapping, GivesTheBoundingBoxOfTheCarriedCorners) {
  const RectCase& c = GetParam();
  sFaceVRELFaceRect out{-1, -1, -1, -1};
  EXPECT_EQ(crop_resize_rotate_rect(c.mode, 640, 480, 100, 100, c.crop.x, c.crop.y, c.crop.w,
                                    c.crop.h, c.rect, &out),
            SDK_SUCCESS);
  EXPECT_EQ(out.x, c.expected.x);
  EXPECT_EQ(out.y, c.expected.y);
  EXPECT_EQ(out.w, c.expected.w);
  EXPECT_EQ(out.h, c.expected.h);
}

// Halved: (150, 100, 60, 40) in the box at (100, 50) has corners at offsets
// 50 and 110 across, 50 and 90 down, resized to 24 and 54, 24 and 44. At
// its own size a corner on the box's far edge (offset 100) is lowered to 99.
constexpr Box kHalvingCrop{100, 50, 200, 200};
constexpr Box kOwnSizeCrop{100, 50, 100, 100};

INSTANTIATE_TEST_SUITE_P(
    Cases, RectMapping,
    ::testing::Values(
        RectCase{"HalvedLevel", kHalvingCrop, {150, 100, 60, 40}, kNone, {24, 24, 30, 20}},
        RectCase{"HalvedHalfTurn", kHalvingCrop, {150, 100, 60, 40}, kHalf, {45, 55, 30, 20}},
        RectCase{"HalvedClockwise", kHalvingCrop, {150, 100, 60, 40}, kCw, {55, 24, 20, 30}},
        RectCase{"HalvedCounter", kHalvingCrop, {150, 100, 60, 40}, kCcw, {24, 45, 20, 30}},
        RectCase{"FarEdgeLevel", kOwnSizeCrop, {120, 60, 80, 90}, kNone, {20, 10, 79, 89}},
        RectCase{"FarEdgeClockwise", kOwnSizeCrop, {120, 60, 80, 90}, kCw, {0, 20, 89, 79}},
        RectCase{"OverTheTopLeftLevel", kOwnSizeCrop, {80, 40, 60, 30}, kNone, {0, 0, 40, 20}},
        RectCase{
            "OverTheTopLeftHalfTurn", kOwnSizeCrop, {80, 40, 60, 30}, kHalf, {59, 79, 40, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectMappingLines, EachCornerLogsItsFiveSteps) {
  vrel_test::MaskedLogCapture capture(kLogMaskAll);
  sFaceVRELFaceRect out{};
  crop_resize_rotate_rect(kCw, 640, 480, 100, 100, kHalvingCrop.x, kHalvingCrop.y, kHalvingCrop.w,
                          kHalvingCrop.h, {150, 100, 60, 40}, &out);
  const Messages lines = messagesOf(capture, tesk::kLogLevelDebug);
  ASSERT_EQ(lines.size(), 20u);
  // The first corner, (150, 100): offset (50, 50), resized (24, 24), turned
  // to (99 - 24, 24).
  const Messages first(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(first,
            (Messages{formatText(texts::kRectCornerFormat, 0, 2, 150, 100),
                      formatText(texts::kRectCropFormat, 0, 2, 50, 50),
                      formatText(texts::kRectResizeFormat, 0, 2, 24, 24, 0.5, 0.5),
                      formatText(texts::kRectSizesFormat, 640, 480, 100, 100, 150, 100, 60, 40),
                      formatText(texts::kRectTurnFormat, 0, 2, 75, 24)}));
  // The last corner, (210, 140): offset (110, 90), resized (54, 44).
  EXPECT_EQ(lines[19], formatText(texts::kRectTurnFormat, 3, 2, 55, 54));
}

// ---- the arctangent ------------------------------------------------------------------

// The shorter way round the circle between two angles in degrees.
double circleDistance(double a, double b) {
  const double d = std::fabs(std::fmod(a - b, 360.0));
  return std::min(d, 360.0 - d);
}

TEST(FastAtan2, FixedPointsOfTheCircle) {
  EXPECT_EQ(fast_atan2(0.0f, 0.0f), 0.0f);
  EXPECT_NEAR(fast_atan2(1.0f, -1.0f), 135.0f, 0.01f);
  EXPECT_EQ(fast_atan2(0.0f, 5.0f), 0.0f);
  EXPECT_EQ(fast_atan2(5.0f, 0.0f), 90.0f);
  EXPECT_EQ(fast_atan2(0.0f, -5.0f), 180.0f);
  EXPECT_EQ(fast_atan2(-5.0f, 0.0f), 270.0f);
}

TEST(FastAtan2, FollowsTheArctangentInDegreesAllRoundTheCircle) {
  for (int tenths = 0; tenths < 3600; tenths += 7) {
    for (double radius : {1.0, 37.5, 2000.0}) {
      const double a = tenths * kPi / 1800.0;
      const float x = static_cast<float>(radius * std::cos(a));
      const float y = static_cast<float>(radius * std::sin(a));
      const float angle = fast_atan2(y, x);
      const double reference =
          std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / kPi;
      ASSERT_GE(angle, 0.0f) << tenths;
      ASSERT_LE(angle, 360.0f) << tenths;
      ASSERT_LE(circleDistance(angle, reference), 0.01) << tenths << " r=" << radius;
    }
  }
}

// ---- the level-eyes test -------------------------------------------------------------

struct EyesCase {
  const char* name;
  float eyes[4];  // x1, y1, x2, y2 as stored
  qel::RMTMode mode;
  double angle;  // of the turned eye line, in degrees
  bool flag;
};

void PrintTo(const EyesCase& c, std::ostream* os) { *os << c.name; }

class WarpFlag : public ::testing::TestWithParam<EyesCase> {};

TEST_P(WarpFlag, IsSetUnlessTheEyesAreNearlyLevelOrUpsideDown) {
  const EyesCase& c = GetParam();
  float angle = -1.0f;
  bool flag = !c.flag;
  EXPECT_EQ(get_warp_flag(c.eyes, c.mode, 640, 480, angle, flag), c.flag ? 1 : 0);
  EXPECT_EQ(flag, c.flag);
  EXPECT_LE(circleDistance(angle, c.angle), 0.01) << angle;
  // A row on a whole degree lies on it exactly, so the bounds are met, not
  // merely approached.
  if (c.angle == std::floor(c.angle)) {
    EXPECT_EQ(angle, static_cast<float>(c.angle));
  }
}

// atan(0.25) is 14.04 degrees, atan(0.3) 16.70. The eye lines 12590 : 3373
// and 1982 : 531 come out of the polynomial at exactly 15 degrees from the
// level and the upside-down line: the bound counts as rolled.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarpFlag,
    ::testing::Values(
        EyesCase{"Level", {100, 200, 200, 200}, kNone, 0, false},
        EyesCase{"UpsideDown", {200, 200, 100, 200}, kNone, 180, false},
        EyesCase{"Down14", {100, 100, 200, 125}, kNone, 14.0362435, false},
        EyesCase{"Down17", {100, 100, 200, 130}, kNone, 16.6992442, true},
        EyesCase{"Up14", {100, 125, 200, 100}, kNone, 345.9637565, false},
        EyesCase{"Up17", {100, 130, 200, 100}, kNone, 343.3007558, true},
        EyesCase{"UpsideDownBy14", {200, 100, 100, 125}, kNone, 165.9637565, false},
        EyesCase{"UpsideDownBy17", {200, 100, 100, 130}, kNone, 163.3007558, true},
        EyesCase{"Down15", {100, 100, 12690, 3473}, kNone, 15, true},
        EyesCase{"Up15", {100, 631, 2082, 100}, kNone, 345, true},
        EyesCase{"UpsideDownBy15", {2082, 100, 100, 631}, kNone, 165, true},
        EyesCase{"UpsideDownBy15Up", {2082, 631, 100, 100}, kNone, 195, true},
        EyesCase{"Upright", {100, 100, 100, 200}, kNone, 90, true},
        // The points are truncated first: (100, 100) to (200, 126) is 14.57
        // degrees, though the points as given lie 15.19 degrees apart.
        EyesCase{"TruncatedFirst", {100.9f, 100.0f, 200.0f, 126.9f}, kNone, 14.5742162, false},
        // Stored one above the other, the eyes are level once turned.
        EyesCase{"VerticalTurnedClockwise", {300, 100, 300, 200}, kCw, 180, false},
        EyesCase{"VerticalTurnedCounter", {300, 100, 300, 200}, kCcw, 0, false},
        EyesCase{"LevelTurnedHalf", {100, 200, 200, 200}, kHalf, 180, false},
        EyesCase{"LevelTurnedClockwise", {100, 200, 200, 200}, kCw, 90, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
