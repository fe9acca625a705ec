/*
 * Checks a face description against the photograph's size and turns it into the record the library
 * takes. The box and the five key points are copied in stored coordinates, while the eye slope and
 * the outline ends are worked out in the upright picture, and the ends are then turned back.
 * hostFaceRecord neither calls checkFace nor reports errors, so the caller has to check first.
 */
#include "HostFaceRecord.h"

#include <algorithm>
#include <cmath>

#include "RestoreTexts.h"
#include "SdkStatus.h"
#include "TextFormat.h"

namespace vrel_restore {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Dense landmarks whose occlusion flags the record carries.
constexpr int kDenseLandmarks = kHostOcclusionFlagCount;

struct NamedPoint {
  const char* name;
  Point point;
};

bool strictlyInside(Point p, int width, int height) {
  return p.x > 0 && p.x < width && p.y > 0 && p.y < height;
}

// A point `distance` pixels from `from` along the unit direction (ux, uy),
// kept one pixel inside the upright picture.
Point along(Point from, double ux, double uy, double distance, Point uprightSize) {
  const auto clampTo = [](double v, int limit) {
    // A limit of 100 allows 1 to 98. The inner max keeps the upper bound from dropping below 1 in
    // a tiny picture, where std::clamp would be undefined.
    return std::clamp(static_cast<int>(std::lround(v)), 1, std::max(1, limit - 2));
  };
  return Point{clampTo(from.x + ux * distance, uprightSize.x),
               clampTo(from.y + uy * distance, uprightSize.y)};
}

void setPoint(sFaceVRELGalleryInFace* record, int index, Point p) {
  // Coordinates lie in x, y pairs, so point 5 fills entries 10 and 11.
  record->landmarks[2 * index] = p.x;
  record->landmarks[2 * index + 1] = p.y;
}

// Points 5, 6 and 7 in stored coordinates: the outline ends either side of
// the nose tip along the eye line of the upright picture, and the nose tip.
void setOutlinePoints(const FaceDescription& face, int orientation, int width, int height,
                      sFaceVRELGalleryInFace* record) {
  // The eye line is used even when a roll was given, so a given roll changes record.roll but not
  // these points.
  const double radians = eyeLineRoll(face, orientation, width, height) / kDegreesPerRadian;
  const double ux = std::cos(radians);
  const double uy = std::sin(radians);
  const Point upSize = uprightSize(orientation, width, height);
  const Point upNose = uprightFromStored(face.nose, orientation, width, height);
  // The box is turned first because a quarter turn swaps its sides: stored as 80 x 120, it is 120
  // wide upright and the half width is 60. With level eyes and the nose at x = 200 the ends fall
  // at 140 and 260.
  const double halfWidth = 0.5 * turnedBox(face.box, orientation, width, height, true).w;
  const Point outline[] = {along(upNose, ux, uy, -halfWidth, upSize),
                           along(upNose, ux, uy, halfWidth, upSize), upNose};
  for (int i = 0; i < 3; ++i) {
    setPoint(record, 5 + i, storedFromUpright(outline[i], orientation, width, height));
  }
}

}  // namespace

int checkFace(const FaceDescription& face, int width, int height, std::string* why) {
  const Box& b = face.box;
  // The box may touch the far edges: x = 60 with w = 40 fits a width of 100.
  if (b.w < 1 || b.h < 1 || b.x < 0 || b.y < 0 || b.x + b.w > width || b.y + b.h > height) {
    *why = formatText(kBoxOutsideFormat, b.x, b.y, b.w, b.h, width, height);
    return SDK_INVALID_FACEINFO_ERR;
  }
  const NamedPoint points[] = {{"first eye", face.eyes[0]},
                               {"second eye", face.eyes[1]},
                               {"nose tip", face.nose},
                               {"first mouth corner", face.mouth[0]},
                               {"second mouth corner", face.mouth[1]}};
  for (const NamedPoint& p : points) {
    if (!strictlyInside(p.point, width, height)) {
      *why = formatText(kPointOutsideFormat, p.name, p.point.x, p.point.y, width, height);
      return SDK_INVALID_FACEINFO_ERR;
    }
  }
  return SDK_SUCCESS;
}

float eyeLineRoll(const FaceDescription& face, int orientation, int width, int height) {
  const Point a = uprightFromStored(face.eyes[0], orientation, width, height);
  const Point b = uprightFromStored(face.eyes[1], orientation, width, height);
  // With y growing downwards, eyes at (100, 100) and (200, 110) give atan2(10, 100), about 5.7
  // degrees. Two eyes on the same pixel give 0.
  return static_cast<float>(std::atan2(b.y - a.y, b.x - a.x) * kDegreesPerRadian);
}

sFaceVRELGalleryInFace hostFaceRecord(const FaceDescription& face, int hostId, int orientation,
                                      int width, int height) {
  // Fields not set below, the occlusion flags among them, stay 0 through this initialisation.
  sFaceVRELGalleryInFace record{};
  record.id = hostId;
  record.rect = sFaceVRELFaceRect{face.box.x, face.box.y, face.box.w, face.box.h};
  const Point fivePoints[] = {face.eyes[0], face.eyes[1], face.nose, face.mouth[0], face.mouth[1]};
  for (int i = 0; i < 5; ++i) setPoint(&record, i, fivePoints[i]);
  setOutlinePoints(face, orientation, width, height, &record);
  record.yaw = face.yaw;
  record.roll = face.rollGiven ? face.roll : eyeLineRoll(face, orientation, width, height);
  record.pitch = face.pitch;
  record.landmarkNum = kDenseLandmarks;
  return record;
}

}  // namespace vrel_restore
