// Host face records that the selection keeps: a frontal face of chosen size
// and place, and the same face in a photograph stored turned by its
// orientation.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/utils/GalleryHostRecords.h"

namespace gallery_test {

// A frontal face around (centreX, centreY) at tenths / 10 of the worked box
// case's size. At the defaults: eyes (450, 450) and (550, 450), nose
// (500, 510), mouth corners (460, 560) and (540, 560), box (400, 400, 200,
// 200), eye-to-mouth height 110. Angles 0; points 5, 6 and 7 level with
// point 7 halfway (yaw ratio 1); nothing occluded. Every offset is a multiple
// of ten, so each size in tenths keeps integer points.
constexpr int32_t kFrontalOffsets[16] = {-50, -50, 50,   -50, 0,   10, -40, 60,
                                         40,  60,  -100, 0,   100, 0,  0,   0};

inline sFaceVRELGalleryInFace frontalFace(int32_t hostId, int32_t centreX = 500,
                                          int32_t centreY = 500, int32_t tenths = 10) {
  const auto scaled = [tenths](int32_t offset) { return offset * tenths / 10; };
  sFaceVRELGalleryInFace face{};
  face.id = hostId;
  face.rect =
      sFaceVRELFaceRect{centreX + scaled(-100), centreY + scaled(-100), scaled(200), scaled(200)};
  for (int i = 0; i < 16; ++i) {
    face.landmarks[i] = (i % 2 == 0 ? centreX : centreY) + scaled(kFrontalOffsets[i]);
  }
  face.landmarkNum = kHostOcclusionFlagCount;
  return face;
}

// The frontal face around (centreX, centreY) at hundredths / 100 of its size
// (finer steps than frontalFace's, for a chosen eye-to-mouth height), its
// eyes, nose tip and mouth corners turned about the centre by `roll` degrees
// and rounded to the nearest pixel (a positive roll turns the face
// counter-clockwise as seen, which moves the top of the head to the left).
// The three profile points stay level: only the yaw test reads them, and a
// face turned by 90 degrees would read as seen from the side. Roll 0 gives
// frontalFace at hundredths / 10 tenths whenever that is a whole number.
inline sFaceVRELGalleryInFace rolledFace(int32_t hostId, int32_t centreX, int32_t centreY,
                                         int32_t hundredths, float roll) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kKeyPointValues = 10;
  sFaceVRELGalleryInFace face = frontalFace(hostId, centreX, centreY);
  face.rect = sFaceVRELFaceRect{centreX - hundredths, centreY - hundredths, 2 * hundredths,
                                2 * hundredths};
  const double size = hundredths / 100.0;
  const double a = roll * kPi / 180.0;
  for (int i = 0; i < 16; i += 2) {
    const double dx = kFrontalOffsets[i] * size;
    const double dy = kFrontalOffsets[i + 1] * size;
    const bool turned = i < kKeyPointValues;
    const double x = turned ? dx * std::cos(a) + dy * std::sin(a) : dx;
    const double y = turned ? -dx * std::sin(a) + dy * std::cos(a) : dy;
    face.landmarks[i] = centreX + static_cast<int32_t>(std::lround(x));
    face.landmarks[i + 1] = centreY + static_cast<int32_t>(std::lround(y));
  }
  face.roll = roll;
  return face;
}

// A point of a width x height photograph whose content must be turned
// clockwise by `orientation` to stand upright, in either frame: stored
// (x, y) lies upright at (x, y) for 0, (H - 1 - y, x) for 90,
// (W - 1 - x, H - 1 - y) for 180 and (y, W - 1 - x) for 270.
struct Point {
  int32_t x, y;
};

inline Point uprightFromStored(int32_t x, int32_t y, int orientation, int32_t width,
                               int32_t height) {
  switch (orientation) {
    case 90:
      return {height - 1 - y, x};
    case 180:
      return {width - 1 - x, height - 1 - y};
    case 270:
      return {y, width - 1 - x};
    default:
      return {x, y};
  }
}

inline Point storedFromUpright(int32_t ux, int32_t uy, int orientation, int32_t width,
                               int32_t height) {
  switch (orientation) {
    case 90:
      return {uy, height - 1 - ux};
    case 180:
      return {width - 1 - ux, height - 1 - uy};
    case 270:
      return {width - 1 - uy, ux};
    default:
      return {ux, uy};
  }
}

// The face `upright` as the host records it in a photograph stored turned
// by `orientation`: each point moved to its stored place and the box to the
// stored box covering the same pixels.
inline sFaceVRELGalleryInFace turnedFace(const sFaceVRELGalleryInFace& upright, int orientation,
                                         int32_t width, int32_t height) {
  sFaceVRELGalleryInFace face = upright;
  for (int i = 0; i < 16; i += 2) {
    const Point p = storedFromUpright(upright.landmarks[i], upright.landmarks[i + 1], orientation,
                                      width, height);
    face.landmarks[i] = p.x;
    face.landmarks[i + 1] = p.y;
  }
  const sFaceVRELFaceRect& r = upright.rect;
  const Point a = storedFromUpright(r.x, r.y, orientation, width, height);
  const Point b = storedFromUpright(r.x + r.w - 1, r.y + r.h - 1, orientation, width, height);
  const int32_t left = a.x < b.x ? a.x : b.x;
  const int32_t top = a.y < b.y ? a.y : b.y;
  const int32_t right = a.x < b.x ? b.x : a.x;
  const int32_t bottom = a.y < b.y ? b.y : a.y;
  face.rect = sFaceVRELFaceRect{left, top, right - left + 1, bottom - top + 1};
  return face;
}

}  // namespace gallery_test
