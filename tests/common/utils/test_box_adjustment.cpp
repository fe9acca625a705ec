// Box adjustment: the worked face; the roll bound at every orientation on a
// photograph that is not square (so a swapped width and height shows); the
// size factor's floor and ceiling; clamping at the edges; odd photograph
// sizes, where the even rounding alone would end a box one pixel past the
// edge; the two point layouts; orientations the boxes cannot be placed in;
// and the list and host forms with their DEBUG lines. Faces are written
// upright and turned into the stored photograph by the test, so each case
// reads as the face a viewer sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "LogTexts.h"
#include "algocore/log_format.h"
#include "common/utils/BoxAdjustment.h"
#include "common/utils/BoxAdjustmentTexts.h"
#include "support/log_capture.h"
#include "support/test_bytes.h"

namespace {

using vrel_test::formatText;
using vrel_test::MaskedLogCapture;

constexpr int kAllLevels = 0x0f;
constexpr int kNoDebug = 0x07;

struct Point {
  int x, y;
};
// Eyes, nose tip, mouth corners.
using FivePoints = std::array<Point, 5>;
using Fields = std::array<int, 4>;

// The face of the worked case: eye-to-mouth height 110, centre (500, 506).
constexpr FivePoints kWorkedFace = {{{450, 450}, {550, 450}, {500, 510}, {460, 560}, {540, 560}}};

FivePoints shifted(const FivePoints& face, int dx, int dy) {
  FivePoints moved = face;
  for (Point& p : moved) p = Point{p.x + dx, p.y + dy};
  return moved;
}

// Where a point seen upright lies in the stored width x height photograph
// that must be turned clockwise by `orientation` to stand upright.
Point storedPoint(int orientation, int width, int height, Point upright) {
  switch (orientation) {
    case 90:
      return Point{upright.y, height - 1 - upright.x};
    case 180:
      return Point{width - 1 - upright.x, height - 1 - upright.y};
    case 270:
      return Point{width - 1 - upright.y, upright.x};
    default:
      return upright;
  }
}

FivePoints storedFace(int orientation, int width, int height, const FivePoints& upright) {
  FivePoints stored{};
  for (size_t i = 0; i < stored.size(); ++i) {
    stored[i] = storedPoint(orientation, width, height, upright[i]);
  }
  return stored;
}

// A host's eight points x0, y0 ... x7, y7: the five, then three far away that
// must not be read.
std::array<int32_t, 16> hostPoints(const FivePoints& face) {
  std::array<int32_t, 16> points{};
  points.fill(-7000);
  for (size_t i = 0; i < face.size(); ++i) {
    points[2 * i] = face[i].x;
    points[2 * i + 1] = face[i].y;
  }
  return points;
}

// The five points split over two arrays as the five-point layout reads them:
// x in the even elements of the first, y in the odd elements of the second,
// far-away values in every other place.
struct SplitPoints {
  std::array<int32_t, 16> xs, ys;
};
SplitPoints splitPoints(const FivePoints& face) {
  SplitPoints split{};
  split.xs.fill(9000);
  split.ys.fill(-9000);
  for (size_t i = 0; i < face.size(); ++i) {
    split.xs[2 * i] = face[i].x;
    split.ys[2 * i + 1] = face[i].y;
  }
  return split;
}

Fields fields(const sFaceVRELFaceRect& box) { return Fields{box.x, box.y, box.w, box.h}; }

struct Boxes {
  Fields crop, paste;
};

// Boxes that no result may keep.
constexpr sFaceVRELFaceRect kStale{77, 77, 77, 77};

// The core form on a face given upright, its points in the host's layout.
Boxes boxesOf(int orientation, const FivePoints& upright, float yaw, float roll, float pitch,
              int width, int height) {
  std::array<int32_t, 16> points = hostPoints(storedFace(orientation, width, height, upright));
  sFaceVRELFaceRect crop = kStale;
  sFaceVRELFaceRect paste = kStale;
  adjust_box(nullptr, &crop, &paste, orientation, points.data(), points.data(), 296, yaw, roll,
             pitch, width, height, true);
  return Boxes{fields(crop), fields(paste)};
}

// Inside the photograph, at least two pixels each way.
void expectInside(const Fields& box, int width, int height, const std::string& what) {
  EXPECT_GE(box[0], 0) << what;
  EXPECT_GE(box[1], 0) << what;
  EXPECT_GE(box[2], 2) << what;
  EXPECT_GE(box[3], 2) << what;
  EXPECT_LE(box[0] + box[2], width) << what;
  EXPECT_LE(box[1] + box[3], height) << what;
}

// ---- the worked face ---------------------------------------------------------

TEST(BoxAdjustment, WorkedFaceUprightWithoutAngles) {
  // k = 4.25 - 7.7 * 0.11 = 3.403: box height 374, 233 above the centre;
  // edges (313, 273)-(687, 647), the odd corner made even.
  const Boxes boxes = boxesOf(0, kWorkedFace, 0.0f, 0.0f, 0.0f, 1000, 1000);
  EXPECT_EQ(boxes.paste, (Fields{314, 274, 374, 374}));
  EXPECT_EQ(boxes.crop, boxes.paste);
}

// ---- roll bound at every orientation -------------------------------------------

struct RollCase {
  int orientation;
  float roll;
  Fields crop, paste;
};

TEST(BoxAdjustment, RollOf15EitherWayGivesTheEnlargedSquareAtEveryOrientation) {
  // The worked face upright in a stored 1200 x 1000 photograph, pitched by 10
  // degrees so that the paste box is 392 wide and 393 high, and turned by yaw
  // 20.33 (a shift of trunc(-200 sin yaw) = -69, truncated before the roll's
  // share is added). Upright edges at roll 14.9 and 15: (358, 254)-(750, 647);
  // at -14.9 and -15: (387, 254)-(779, 647). An aligned face's crop is
  // 628 = trunc(393 * 1.6) / 2 * 2 square around the paste box's centre. The
  // size factor takes the stored height 1000 at every orientation.
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  const RollCase cases[] = {
      {0, 14.9f, {358, 254, 392, 394}, {358, 254, 392, 394}},
      {0, 15.0f, {240, 136, 628, 628}, {358, 254, 392, 394}},
      {0, -14.9f, {388, 254, 392, 394}, {388, 254, 392, 394}},
      {0, -15.0f, {270, 136, 628, 628}, {388, 254, 392, 394}},
      // Not a number: no shift at all and not aligned.
      {0, notANumber, {304, 254, 392, 394}, {304, 254, 392, 394}},
      {90, 14.9f, {254, 250, 394, 392}, {254, 250, 394, 392}},
      {90, 15.0f, {136, 132, 628, 628}, {254, 250, 394, 392}},
      {90, -15.0f, {136, 102, 628, 628}, {254, 220, 394, 392}},
      {180, 14.9f, {450, 352, 392, 394}, {450, 352, 392, 394}},
      {180, 15.0f, {332, 236, 628, 628}, {450, 352, 392, 394}},
      {180, -15.0f, {302, 236, 628, 628}, {420, 352, 392, 394}},
      {270, 14.9f, {552, 358, 394, 392}, {552, 358, 394, 392}},
      {270, 15.0f, {436, 240, 628, 628}, {552, 358, 394, 392}},
      {270, -15.0f, {436, 270, 628, 628}, {552, 388, 394, 392}},
  };
  for (const RollCase& c : cases) {
    const Boxes boxes = boxesOf(c.orientation, kWorkedFace, 20.33f, c.roll, 10.0f, 1200, 1000);
    const std::string what =
        "orientation " + std::to_string(c.orientation) + ", roll " + std::to_string(c.roll);
    EXPECT_EQ(boxes.crop, c.crop) << what;
    EXPECT_EQ(boxes.paste, c.paste) << what;
  }
}

TEST(BoxAdjustment, DegreesTurnIntoRadiansThroughTheSinglePrecisionFactor) {
  // At this yaw, -200 sin(yaw) is -32.00000x through (yaw * 0.0055555557f)
  // * 3.14159265 and -31.99999x through yaw * pi / 180 in double precision:
  // a shift of -32 puts the left edge at 345 (made 346), -31 at 344.
  const Boxes boxes = boxesOf(0, kWorkedFace, 9.2068958f, 0.0f, 0.0f, 1000, 1000);
  EXPECT_EQ(boxes.paste, (Fields{346, 274, 374, 374}));
}

// ---- size factor ---------------------------------------------------------------

struct FactorCase {
  int height;
  Fields paste;
};

TEST(BoxAdjustment, SizeFactorStopsAtItsFloorAndCeiling) {
  // Eye-to-mouth height 200 in a photograph 4000 wide: the factor is
  // 4.25 - 7.7 * 200 / H, held in [3.25, 4.0]; floor from H = 1540 down,
  // ceiling from H = 6160 up. Box height 200 k, 125 k above the centre
  // (2001, 504), whose sums 10009 and 2524 are truncated, not rounded.
  const FivePoints face = {{{1900, 400}, {2100, 400}, {2009, 524}, {1920, 600}, {2080, 600}}};
  const FactorCase cases[] = {
      {1000, {1676, 98, 650, 650}},  // 2.71 held at 3.25
      {1540, {1676, 98, 650, 650}},  // at the floor
      {1600, {1674, 94, 656, 658}},  // 3.2875
      {6000, {1602, 6, 798, 798}},   // 3.9933
      {6160, {1602, 4, 800, 800}},   // at the ceiling
      {8000, {1602, 4, 800, 800}},   // 4.0575 held at 4.0
  };
  for (const FactorCase& c : cases) {
    const Boxes boxes = boxesOf(0, face, 0.0f, 0.0f, 0.0f, 4000, c.height);
    EXPECT_EQ(boxes.paste, c.paste) << "height " << c.height;
    EXPECT_EQ(boxes.crop, c.paste) << "height " << c.height;
  }
}

TEST(BoxAdjustment, BoxHeightIsTheSinglePrecisionProduct) {
  // Eye-to-mouth height 40 of a stored height 1120: k = 3.975f, and k * 40
  // is 159 in single precision (158.99999... in double): edges (421, 421)-
  // (579, 580), the odd height made 160.
  const FivePoints face = {{{480, 500}, {520, 500}, {500, 520}, {485, 540}, {515, 540}}};
  const Boxes boxes = boxesOf(0, face, 0.0f, 0.0f, 0.0f, 1000, 1120);
  EXPECT_EQ(boxes.paste, (Fields{422, 422, 158, 160}));
}

// ---- edges ---------------------------------------------------------------------

struct EdgeCase {
  const char* what;
  FivePoints face;
  Fields crop, paste;
};

TEST(BoxAdjustment, BoxesAreClampedToThePhotograph) {
  // Roll 15 in a 1000 x 1000 photograph: a shift of 14 to the left and the
  // enlarged crop (side 374, half 299).
  const EdgeCase cases[] = {
      // Upright paste edges (-1 -> 0, 23)-(373, 397); crop (-113, -89) -> 0.
      {"top left", shifted(kWorkedFace, -300, -250), {0, 0, 486, 510}, {0, 24, 374, 374}},
      // Both boxes end at 998 = W - 2 before the last pass.
      {"bottom right", shifted(kWorkedFace, 380, 400), {578, 576, 420, 424},
       {680, 674, 320, 326}},
      // Left edge 1299 past the right limit 998: width -301 becomes 2 and x
      // is held at W - 2.
      {"beyond the right edge", shifted(kWorkedFace, 1000, 0), {850, 162, 150, 598},
       {998, 274, 2, 374}},
  };
  for (const EdgeCase& c : cases) {
    const Boxes boxes = boxesOf(0, c.face, 0.0f, 15.0f, 0.0f, 1000, 1000);
    EXPECT_EQ(boxes.crop, c.crop) << c.what;
    EXPECT_EQ(boxes.paste, c.paste) << c.what;
  }
}

struct OddSizeCase {
  int orientation, width, height;
  FivePoints upright;
  Fields paste;
};

TEST(BoxAdjustment, OddPhotographSizesKeepBoxesInsideAfterTheEvenRounding) {
  // Eye-to-mouth height 10 against a stored height of 100 or 101: box height
  // 34. Against the upright left edge: edges (0, 29)-(27, 63); against the
  // upright top edge: (33, 0)-(67, 27). Turned back, an odd corner and an odd
  // size both grow by one and end at W + 1 or H + 1, so the size gives back
  // two pixels.
  const FivePoints atLeft = {{{5, 45}, {15, 45}, {10, 50}, {7, 55}, {13, 55}}};
  const FivePoints atTop = {{{45, 9}, {55, 9}, {50, 14}, {47, 19}, {53, 19}}};
  const OddSizeCase cases[] = {
      {90, 100, 101, atLeft, {30, 74, 34, 26}},   // y 73 -> 74, h 27 -> 28 -> 26
      {180, 101, 100, atLeft, {74, 36, 26, 34}},  // x 73 -> 74, w 27 -> 28 -> 26
      {270, 101, 100, atTop, {74, 34, 26, 34}},   // x 73 -> 74, w 27 -> 28 -> 26
      {0, 101, 100, atLeft, {0, 30, 28, 34}},     // x 0: w 27 -> 28 fits
  };
  for (const OddSizeCase& c : cases) {
    const Boxes boxes = boxesOf(c.orientation, c.upright, 0.0f, 0.0f, 0.0f, c.width, c.height);
    const std::string what = "orientation " + std::to_string(c.orientation);
    EXPECT_EQ(boxes.paste, c.paste) << what;
    EXPECT_EQ(boxes.crop, c.paste) << what;
  }
}

TEST(BoxAdjustment, RandomFacesGiveBoxesInsideAndEvenOnEvenPhotographs) {
  vrel_test::Xorshift rng(2024);
  auto below = [&](int n) { return static_cast<int>(rng.next() % static_cast<uint32_t>(n)); };
  auto angle = [&] { return static_cast<float>(below(18001)) / 100.0f - 90.0f; };
  const int orientations[] = {0, 90, 180, 270};
  for (int n = 0; n < 20000; ++n) {
    const int orientation = orientations[below(4)];
    const int width = 2 + below(2000);
    const int height = 2 + below(2000);
    FivePoints stored{};
    for (Point& p : stored) p = Point{below(width + 100) - 50, below(height + 100) - 50};
    std::array<int32_t, 16> points = hostPoints(stored);
    sFaceVRELFaceRect crop = kStale;
    sFaceVRELFaceRect paste = kStale;
    adjust_box(nullptr, &crop, &paste, orientation, points.data(), points.data(), 296, angle(),
               angle(), angle(), width, height, true);
    const std::string what = "case " + std::to_string(n) + ": " + std::to_string(width) + " x " +
                             std::to_string(height) + " at " + std::to_string(orientation);
    for (const Fields& box : {fields(crop), fields(paste)}) {
      expectInside(box, width, height, what);
      if (width % 2 == 0 && height % 2 == 0) {
        for (int value : box) EXPECT_EQ(value % 2, 0) << what;
      }
    }
    if (::testing::Test::HasFailure()) break;
  }
}

// ---- point layouts --------------------------------------------------------------

TEST(BoxAdjustment, FivePointLayoutTakesXFromEvenAndYFromOddElements) {
  SplitPoints points = splitPoints(kWorkedFace);
  sFaceVRELFaceRect crop = kStale;
  sFaceVRELFaceRect paste = kStale;
  adjust_box(nullptr, &crop, &paste, 0, points.xs.data(), points.ys.data(), 296, 0.0f, 0.0f, 0.0f,
             1000, 1000, true);
  EXPECT_EQ(fields(paste), (Fields{314, 274, 374, 374}));
  EXPECT_EQ(fields(crop), fields(paste));
}

struct DenseCase {
  int landmarkNum;
  std::array<int, 5> read;   // where the face is
  std::array<int, 5> other;  // the other count's places: a face 200 right, 100 lower
};

TEST(BoxAdjustment, DenseLandmarksAreReadAtTheIndexesOfTheirCount) {
  // Yaw 20: the eye span (100) sets a shift of 68, which the mouth span (80)
  // would not, so the order of the five matters too. Paste box of the worked
  // face at yaw 20: (382, 274, 374, 374); of the other face (582, 374, ...).
  constexpr std::array<int, 5> k296 = {176, 180, 114, 194, 212};
  constexpr std::array<int, 5> kOther = {183, 184, 111, 185, 203};
  const DenseCase cases[] = {{296, k296, kOther}, {285, kOther, k296}, {0, kOther, k296}};
  const FivePoints decoy = shifted(kWorkedFace, 200, 100);
  for (const DenseCase& c : cases) {
    std::vector<int> xs(296, 0);
    std::vector<int> ys(296, 0);
    for (size_t i = 0; i < 5; ++i) {
      xs[c.read[i]] = kWorkedFace[i].x;
      ys[c.read[i]] = kWorkedFace[i].y;
      xs[c.other[i]] = decoy[i].x;
      ys[c.other[i]] = decoy[i].y;
    }
    sFaceVRELFaceRect crop = kStale;
    sFaceVRELFaceRect paste = kStale;
    adjust_box(nullptr, &crop, &paste, 0, xs.data(), ys.data(), c.landmarkNum, 20.0f, 0.0f, 0.0f,
               1000, 1000, false);
    EXPECT_EQ(fields(paste), (Fields{382, 274, 374, 374})) << "count " << c.landmarkNum;
    EXPECT_EQ(fields(crop), fields(paste)) << "count " << c.landmarkNum;
  }
}

// ---- faces that cannot be placed --------------------------------------------------

// An orientation other than the four leaves both boxes as they held them but
// for the last pass (odd values made even, the box kept inside the
// photograph); at one of the four, missing points give the smallest box at
// the origin.
TEST(BoxAdjustment, OtherOrientationsKeepTheBoxesAndMissingPointsGiveTheSmallestBox) {
  std::array<int32_t, 16> points = hostPoints(kWorkedFace);
  constexpr sFaceVRELFaceRect kHeldCrop{100, 101, 50, 51};
  constexpr sFaceVRELFaceRect kHeldPaste{-1, 7, 33, 990};
  const Fields kHeldCropFinished{100, 102, 50, 52};
  const Fields kHeldPasteFinished{2, 8, 34, 990};
  const Fields kSmallest{0, 0, 2, 2};
  struct Case {
    int orientation;
    int* pointsX;
    int* pointsY;
    Fields crop, paste;
  };
  const Case cases[] = {{45, points.data(), points.data(), kHeldCropFinished, kHeldPasteFinished},
                        {-90, points.data(), points.data(), kHeldCropFinished, kHeldPasteFinished},
                        {360, points.data(), points.data(), kHeldCropFinished, kHeldPasteFinished},
                        {1, points.data(), points.data(), kHeldCropFinished, kHeldPasteFinished},
                        {45, nullptr, nullptr, kHeldCropFinished, kHeldPasteFinished},
                        {0, nullptr, points.data(), kSmallest, kSmallest},
                        {90, points.data(), nullptr, kSmallest, kSmallest}};
  for (const Case& c : cases) {
    sFaceVRELFaceRect crop = kHeldCrop;
    sFaceVRELFaceRect paste = kHeldPaste;
    adjust_box(nullptr, &crop, &paste, c.orientation, c.pointsX, c.pointsY, 296, 0.0f, 20.0f,
               0.0f, 1000, 1000, true);
    const std::string what = "orientation " + std::to_string(c.orientation) +
                             (c.pointsX == nullptr || c.pointsY == nullptr ? ", no points" : "");
    EXPECT_EQ(fields(crop), c.crop) << what;
    EXPECT_EQ(fields(paste), c.paste) << what;
  }
}

// ---- list and host forms ---------------------------------------------------------

// The messages of the captured lines written in `format`, after checking that
// each is a DEBUG line of adjust_box.
std::vector<std::string> debugMessages(const MaskedLogCapture& log, const char* format) {
  std::vector<std::string> messages;
  vrel_test::LogLine parsed;
  for (const std::string& text : log.lines()) {
    if (!vrel_test::readLogLine(text, format, &parsed)) continue;
    EXPECT_EQ(parsed.level, tesk::kLogLevelDebug) << text;
    EXPECT_EQ(parsed.file, "BoxAdjustment.cpp") << text;
    EXPECT_EQ(parsed.function, "adjust_box") << text;
    const std::string head = vrel_test::callSiteHead(parsed.level.c_str(), parsed.file.c_str(),
                                                     parsed.line, parsed.function.c_str());
    messages.push_back(text.substr(head.size()));
  }
  return messages;
}

// Two faces of a 1000 x 1000 photograph stored a quarter turn or a half turn
// from upright: the worked face rolled by 15, and one 200 right and 100 lower.
struct TwoFaces {
  float rolls[2] = {15.0f, 0.0f};
  FivePoints upright[2] = {kWorkedFace, shifted(kWorkedFace, 200, 100)};
  sFaceVRELFaceRect rects[2] = {{401, 402, 103, 104}, {601, 502, 105, 106}};

  // What the list or host form reports of the two, in order.
  std::vector<std::string> messages(const char* format, const int (&ids)[2],
                                    const Fields (&crops)[2], const Fields (&pastes)[2]) const {
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
      const Fields& c = crops[i];
      const Fields& p = pastes[i];
      texts.push_back(formatText(format, ids[i], rects[i].x, rects[i].y, rects[i].w, rects[i].h,
                                 static_cast<double>(rolls[i]), c[0], c[1], c[2], c[3], p[0],
                                 p[1], p[2], p[3]));
    }
    return texts;
  }
};

class ListFormTest : public ::testing::Test {
 protected:
  // The list's two entries, orientation 90, their points split over the two
  // arrays of each entry.
  void SetUp() override {
    list->faceNum = 2;
    list->orientation = 90;
    for (int i = 0; i < 2; ++i) {
      points[i] = splitPoints(storedFace(90, 1000, 1000, faces.upright[i]));
      sSingleFaceInfo& face = list->faces[i];
      face.id = ids[i];
      face.rect = faces.rects[i];
      face.roll = faces.rolls[i];
      face.landmarkNum = 296;
      face.landmarks = points[i].xs.data();
      face.landmarksCopy = points[i].ys.data();
      face.cropBox = kStale;
      face.pasteBox = kStale;
    }
  }

  TwoFaces faces;
  const int ids[2] = {4, 7};
  SplitPoints points[2];
  std::unique_ptr<sFaceInfo> list = std::make_unique<sFaceInfo>();
  // Turned a quarter turn back: the worked face's upright edges (299, 273)-
  // (673, 647) and crop (187, 161)-(785, 759); the other face's (513, 373)-
  // (887, 747).
  const Fields crops[2] = {{162, 214, 598, 598}, {374, 112, 374, 374}};
  const Fields pastes[2] = {{274, 326, 374, 374}, {374, 112, 374, 374}};
};

TEST_F(ListFormTest, EveryEntryGetsItsBoxesAndOneDebugLine) {
  MaskedLogCapture log(kAllLevels);
  adjust_box(list.get(), 1000, 1000, true);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fields(list->faces[i].cropBox), crops[i]) << "entry " << i;
    EXPECT_EQ(fields(list->faces[i].pasteBox), pastes[i]) << "entry " << i;
  }
  EXPECT_EQ(debugMessages(log, vrel::kListFaceBoxesFormat),
            faces.messages(vrel::kListFaceBoxesFormat, ids, crops, pastes));
  EXPECT_EQ(log.size(), 2u) << log.all();
}

TEST_F(ListFormTest, WithoutTheDebugBitTheBoxesComeAlone) {
  MaskedLogCapture log(kNoDebug);
  adjust_box(list.get(), 1000, 1000, true);
  EXPECT_EQ(fields(list->faces[0].cropBox), crops[0]);
  EXPECT_EQ(fields(list->faces[1].pasteBox), pastes[1]);
  EXPECT_EQ(log.size(), 0u) << log.all();
}

TEST_F(ListFormTest, AnEmptyListIsLeftAlone) {
  MaskedLogCapture log(kAllLevels);
  list->faceNum = 0;
  adjust_box(list.get(), 1000, 1000, true);
  EXPECT_EQ(fields(list->faces[0].cropBox), fields(kStale));
  EXPECT_EQ(fields(list->faces[0].pasteBox), fields(kStale));
  adjust_box(static_cast<sFaceInfo*>(nullptr), 1000, 1000, true);
  EXPECT_EQ(log.size(), 0u) << log.all();
}

class HostFormTest : public ::testing::Test {
 protected:
  // Two host faces of a photograph stored upside down.
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      sFaceVRELGalleryInFace& face = hostFaces[i];
      face.id = hostIds[i];
      face.rect = faces.rects[i];
      face.roll = faces.rolls[i];
      face.landmarkNum = 296;
      const std::array<int32_t, 16> points =
          hostPoints(storedFace(180, 1000, 1000, faces.upright[i]));
      std::copy(points.begin(), points.end(), face.landmarks);
    }
    in.faceNum = 2;
    in.orientation = 180;
    in.faces = hostFaces;
    for (sFaceVRELFaceRect& box : cropBoxes) box = kStale;
    for (sFaceVRELFaceRect& box : pasteBoxes) box = kStale;
  }

  TwoFaces faces;
  const int hostIds[2] = {11, 12};
  sFaceVRELGalleryInFace hostFaces[2] = {};
  sFaceVRELGalleryInParam in{};
  sFaceVRELFaceRect cropBoxes[2];
  sFaceVRELFaceRect pasteBoxes[2];
  // Turned a half turn back from the same upright edges as the list's.
  const Fields crops[2] = {{214, 240, 598, 598}, {112, 252, 374, 374}};
  const Fields pastes[2] = {{326, 352, 374, 374}, {112, 252, 374, 374}};
};

TEST_F(HostFormTest, EveryHostFaceGetsItsBoxesAndOneDebugLineWithItsHostId) {
  MaskedLogCapture log(kAllLevels);
  adjust_box(&in, cropBoxes, pasteBoxes, 1000, 1000, true);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fields(cropBoxes[i]), crops[i]) << "face " << i;
    EXPECT_EQ(fields(pasteBoxes[i]), pastes[i]) << "face " << i;
  }
  EXPECT_EQ(debugMessages(log, vrel::kHostFaceBoxesFormat),
            faces.messages(vrel::kHostFaceBoxesFormat, hostIds, crops, pastes));
  EXPECT_EQ(log.size(), 2u) << log.all();
}

TEST_F(HostFormTest, MissingRecordsOrBoxArraysChangeNothing) {
  MaskedLogCapture log(kAllLevels);
  adjust_box(static_cast<sFaceVRELGalleryInParam*>(nullptr), cropBoxes, pasteBoxes, 1000, 1000,
             true);
  adjust_box(&in, nullptr, pasteBoxes, 1000, 1000, true);
  adjust_box(&in, cropBoxes, nullptr, 1000, 1000, true);
  in.faces = nullptr;
  adjust_box(&in, cropBoxes, pasteBoxes, 1000, 1000, true);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fields(cropBoxes[i]), fields(kStale));
    EXPECT_EQ(fields(pasteBoxes[i]), fields(kStale));
  }
  EXPECT_EQ(log.size(), 0u) << log.all();
}

}  // namespace
