// The host face record the restore tool makes from a face description, at
// every orientation: the five points kept as given, the roll taken from the
// eye line of the upright picture (or as given), and the outline points 5
// and 6 either side of the nose tip along the eye line, point 7 on the nose
// tip, so that the library's yaw ratio of a face looking ahead is 1; the
// outline points stay inside the photograph when the face is at its edge.
// Beside it, which faces of a faces file fit the photograph: a box may end
// at its right or bottom edge, not one pixel past, and a key point must not
// lie on any edge.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "HostFaceRecord.h"
#include "SdkStatus.h"

namespace vrel_restore {
namespace {

constexpr int kUprightWidth = 400;
constexpr int kUprightHeight = 300;

struct Case {
  const char* name;
  int orientation;
  float tiltDegrees;  // of the eye line in the upright picture, clockwise
  int centreX;        // upright nose tip
  bool rollGiven;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A face around the upright nose tip (centreX, 150) whose eye line is tilted
// by `tilt`: eyes 30 apart, box 70 wide.
FaceDescription uprightFace(const Case& c) {
  const double t = c.tiltDegrees / 57.29577951308232;
  const auto at = [&](double along, double down) {
    return Point{
        static_cast<int>(std::lround(c.centreX + along * std::cos(t) - down * std::sin(t))),
        static_cast<int>(std::lround(150 + along * std::sin(t) + down * std::cos(t)))};
  };
  FaceDescription face;
  face.box = Box{c.centreX - 35, 110, 70, 80};
  face.eyes[0] = at(-15, -15);
  face.eyes[1] = at(15, -15);
  face.nose = at(0, 0);
  face.mouth[0] = at(-13, 15);
  face.mouth[1] = at(13, 15);
  face.rollGiven = c.rollGiven;
  face.roll = c.rollGiven ? 33.0f : 0.0f;
  return face;
}

Point pointOf(const sFaceVRELGalleryInFace& record, int i) {
  return Point{record.landmarks[2 * i], record.landmarks[2 * i + 1]};
}

class HostFaceRecordTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostFaceRecordTest, PointsAndRollFollowTheUprightFace) {
  const Case& c = GetParam();
  const Point stored = uprightSize(c.orientation, kUprightWidth, kUprightHeight);
  const FaceDescription upright = uprightFace(c);
  const FaceDescription face = storedFromUprightFace(upright, c.orientation, stored.x, stored.y);
  std::string why;
  ASSERT_EQ(checkFace(face, stored.x, stored.y, &why), SDK_SUCCESS) << why;

  const sFaceVRELGalleryInFace record = hostFaceRecord(face, 7, c.orientation, stored.x, stored.y);
  EXPECT_EQ(record.id, 7);
  EXPECT_EQ(record.rect.x, face.box.x);
  EXPECT_EQ(record.rect.w, face.box.w);
  EXPECT_EQ(record.landmarkNum, kHostOcclusionFlagCount);
  const Point given[] = {face.eyes[0], face.eyes[1], face.nose, face.mouth[0], face.mouth[1]};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pointOf(record, i).x, given[i].x) << "point " << i;
    EXPECT_EQ(pointOf(record, i).y, given[i].y) << "point " << i;
  }
  EXPECT_NEAR(record.roll, c.rollGiven ? 33.0f : c.tiltDegrees, 2.0f);

  // In the upright picture: 5 and 6 half the box width either side of the
  // nose tip along the eye line (clamped inside), 7 on it.
  Point up[8];
  for (int i = 0; i < 8; ++i) {
    up[i] = uprightFromStored(pointOf(record, i), c.orientation, stored.x, stored.y);
    EXPECT_GT(pointOf(record, i).x, 0) << "point " << i;
    EXPECT_LT(pointOf(record, i).x, stored.x) << "point " << i;
    EXPECT_GT(pointOf(record, i).y, 0) << "point " << i;
    EXPECT_LT(pointOf(record, i).y, stored.y) << "point " << i;
  }
  EXPECT_EQ(up[7].x, upright.nose.x);
  EXPECT_EQ(up[7].y, upright.nose.y);
  const double t = c.tiltDegrees / 57.29577951308232;
  const double leftX = std::max(1.0, upright.nose.x - 35 * std::cos(t));
  const double rightX = std::min(kUprightWidth - 2.0, upright.nose.x + 35 * std::cos(t));
  EXPECT_NEAR(up[5].x, leftX, 2.0);
  EXPECT_NEAR(up[6].x, rightX, 2.0);
  EXPECT_NEAR(up[5].y, upright.nose.y - 35 * std::sin(t), 2.0);
  EXPECT_NEAR(up[6].y, upright.nose.y + 35 * std::sin(t), 2.0);
  // The library's yaw ratio from points 5, 6 and 7 across the upright frame.
  if (c.centreX == 200) {
    const float ratio =
        static_cast<float>(up[7].x - up[5].x) / static_cast<float>(up[6].x - up[7].x);
    EXPECT_NEAR(ratio, 1.0f, 0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, HostFaceRecordTest,
                         ::testing::Values(Case{"Level0", 0, 0.0f, 200, false},
                                           Case{"Level90", 90, 0.0f, 200, false},
                                           Case{"Level180", 180, 0.0f, 200, false},
                                           Case{"Level270", 270, 0.0f, 200, false},
                                           Case{"Tilted90", 90, 20.0f, 200, false},
                                           Case{"Tilted270", 270, -25.0f, 200, false},
                                           Case{"RollGiven180", 180, 10.0f, 200, true},
                                           Case{"AtRightEdge90", 90, 0.0f, 365, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// ---- Fitting the photograph -------------------------------------------------

struct FitCase {
  const char* name;
  Box box;
  int movedPoint;  // -1 none, else eyes, nose tip, mouth corners as 0 to 4
  Point movedTo;
  const char* refusal;  // a part of the reason; null when the face fits
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// A level face with its key points well inside `box`.
FaceDescription faceIn(const Box& box) {
  FaceDescription face;
  face.box = box;
  face.eyes[0] = Point{box.x + 20, box.y + 30};
  face.eyes[1] = Point{box.x + 50, box.y + 30};
  face.nose = Point{box.x + 35, box.y + 45};
  face.mouth[0] = Point{box.x + 22, box.y + 60};
  face.mouth[1] = Point{box.x + 48, box.y + 60};
  return face;
}

Point* keyPoint(FaceDescription* face, int i) {
  Point* points[] = {&face->eyes[0], &face->eyes[1], &face->nose, &face->mouth[0],
                     &face->mouth[1]};
  return points[i];
}

class FaceFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FaceFitTest, BoxMayEndAtAnEdgeAndNoKeyPointLiesOnOne) {
  const FitCase& c = GetParam();
  FaceDescription face = faceIn(c.box);
  if (c.movedPoint >= 0) *keyPoint(&face, c.movedPoint) = c.movedTo;
  std::string why;
  const int status = checkFace(face, kUprightWidth, kUprightHeight, &why);
  if (c.refusal == nullptr) {
    EXPECT_EQ(status, SDK_SUCCESS) << why;
  } else {
    EXPECT_EQ(status, SDK_INVALID_FACEINFO_ERR);
    EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
  }
}

// The 400 x 300 photograph; its face boxes are 70 x 80.
INSTANTIATE_TEST_SUITE_P(
    Edges, FaceFitTest,
    ::testing::Values(
        FitCase{"BoxAtLeftAndTopEdges", Box{0, 0, 70, 80}, -1, {}, nullptr},
        FitCase{"BoxAtRightEdge", Box{330, 110, 70, 80}, -1, {}, nullptr},
        FitCase{"BoxAtBottomEdge", Box{165, 220, 70, 80}, -1, {}, nullptr},
        FitCase{"BoxPastRightEdge", Box{331, 110, 70, 80}, -1, {}, "box (331, 110, 70, 80)"},
        FitCase{"BoxPastBottomEdge", Box{165, 221, 70, 80}, -1, {}, "box (165, 221, 70, 80)"},
        FitCase{"EyeOnLeftEdge", Box{0, 110, 70, 80}, 0, {0, 140}, "first eye (0, 140)"},
        FitCase{"NoseOnTopEdge", Box{165, 0, 70, 80}, 2, {200, 0}, "nose tip (200, 0)"},
        FitCase{"EyeOnRightEdge", Box{330, 110, 70, 80}, 1, {400, 140}, "second eye (400, 140)"},
        FitCase{"MouthCornerOnBottomEdge", Box{165, 220, 70, 80}, 4, {213, 300},
                "second mouth corner (213, 300)"}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vrel_restore
