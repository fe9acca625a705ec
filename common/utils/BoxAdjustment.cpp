// Crop and paste boxes of the faces. The geometry is worked out with the face
// upright (the photograph turned by its orientation), from the five key
// points and the head angles, and mapped back into the stored photograph.
//
// The precision of every step is the one the host's tuning was made with:
// the size factor and the box height in single precision, the shifts in
// double precision, each truncated where it is. Integer steps are carried in
// 64 bits so that no point a host may send overflows before the last pass
// brings the boxes inside the photograph.
#include "common/utils/BoxAdjustment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "LogPrintf.h"
#include "common/utils/BoxAdjustmentTexts.h"

namespace {

constexpr int kKeyPoints = 5;
// Dense landmarks standing for the eyes, the nose tip and the mouth corners,
// by landmark count (296, and every other count).
constexpr int kDenseCount296 = 296;
constexpr int kKeyLandmarks296[kKeyPoints] = {176, 180, 114, 194, 212};
constexpr int kKeyLandmarksOther[kKeyPoints] = {183, 184, 111, 185, 203};

// Size factor of the box over the eye-to-mouth height: larger for faces that
// are small in the photograph.
constexpr double kFactorBase = 4.25;
constexpr double kFactorSlope = 7.7;
constexpr float kFactorFloor = 3.25f;
constexpr float kFactorCeiling = 4.0f;
// Degrees to radians as the tuning computed it: a single-precision 1/180
// times this value of pi.
constexpr float kPerDegree = 0.0055555557f;
constexpr double kPi = 3.14159265;
// How far above the centre the box starts, in eye-to-mouth heights per unit
// of the size factor.
constexpr double kUpShare = 0.625;
// Faces rolled this far (degrees, either way) are aligned and get the
// enlarged square crop.
constexpr float kAlignedRoll = 15.0f;
constexpr double kAlignedCropScale = 1.6;

// Smallest box side; boxes keep a two-pixel margin to the far edges.
constexpr int64_t kMinSide = 2;
constexpr int64_t kEdgeMargin = 2;

// Double to a 32-bit integer by truncation toward zero, as the target's
// conversion does it: values beyond the range saturate, not-a-number gives 0.
int32_t truncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

double sineOfDegrees(float degrees) {
  return std::sin(static_cast<double>(degrees * kPerDegree) * kPi);
}

// A box by its edges in the upright frame.
struct Edges {
  int64_t left, top, right, bottom;
};

// A box by corner and size, wide enough for the upright geometry of any input.
struct Box {
  int64_t x, y, w, h;
};

// The point arrays' layout and landmark count, and how to read point i.
struct PointSource {
  const int* xs;
  const int* ys;
  int landmarkNum;
  bool fivePoints;

  int64_t x(int i) const { return xs[fivePoints ? 2 * i : landmark(i)]; }
  int64_t y(int i) const { return ys[fivePoints ? 2 * i + 1 : landmark(i)]; }
  int landmark(int i) const {
    return landmarkNum == kDenseCount296 ? kKeyLandmarks296[i] : kKeyLandmarksOther[i];
  }
};

// The stored point (x, y) in the upright frame of a width x height photograph.
void toUpright(int orientation, int64_t width, int64_t height, int64_t x, int64_t y, int64_t* ux,
               int64_t* uy) {
  switch (orientation) {
    case 90:
      *ux = height - 1 - y;
      *uy = x;
      break;
    case 180:
      *ux = width - 1 - x;
      *uy = height - 1 - y;
      break;
    case 270:
      *ux = y;
      *uy = width - 1 - x;
      break;
    default:
      *ux = x;
      *uy = y;
      break;
  }
}

// Upright edges back into the stored photograph's (x, y, w, h).
Box toStored(int orientation, int64_t width, int64_t height, const Edges& e) {
  switch (orientation) {
    case 90:
      return Box{e.top, height - 1 - e.right, e.bottom - e.top, e.right - e.left};
    case 180:
      return Box{width - 1 - e.right, height - 1 - e.bottom, e.right - e.left, e.bottom - e.top};
    case 270:
      return Box{width - 1 - e.bottom, e.left, e.bottom - e.top, e.right - e.left};
    default:
      return Box{e.left, e.top, e.right - e.left, e.bottom - e.top};
  }
}

// The paste and crop boxes of one face in the upright frame of an upright
// width x height photograph (storedHeight: the photograph's height as stored).
void uprightBoxes(const int64_t (&ux)[kKeyPoints], const int64_t (&uy)[kKeyPoints],
                  int64_t uprightWidth, int64_t uprightHeight, int storedHeight, float yaw,
                  float roll, float pitch, Edges* paste, Edges* crop) {
  const int64_t mx = (ux[0] + ux[1] + ux[2] + ux[3] + ux[4]) / 5;
  const int64_t my = (uy[0] + uy[1] + uy[2] + uy[3] + uy[4]) / 5;
  const int64_t d = std::abs((uy[3] + uy[4]) / 2 - (uy[0] + uy[1]) / 2);
  const double dd = static_cast<double>(d);

  const float ratio = static_cast<float>(d) / static_cast<float>(storedHeight);
  const float factor = std::min(
      std::max(static_cast<float>(kFactorBase - kFactorSlope * static_cast<double>(ratio)),
               kFactorFloor),
      kFactorCeiling);

  const double sy = sineOfDegrees(yaw);
  const double sr = sineOfDegrees(roll);
  const double sp = sineOfDegrees(pitch);
  const int64_t pitchShift = truncToInt(sp * dd);
  const int64_t boxH =
      static_cast<int64_t>(truncToInt(static_cast<double>(factor * static_cast<float>(d)))) +
      pitchShift;
  const double eyeSpan = static_cast<double>(std::abs(ux[1] - ux[0]));
  const int64_t shiftU = truncToInt(0.5 * sr * dd + truncToInt(-2.0 * eyeSpan * sy));
  const int64_t up =
      truncToInt(kUpShare * dd * static_cast<double>(factor) + static_cast<double>(pitchShift));

  paste->top = std::max<int64_t>(my - up, 0);
  paste->bottom = std::min<int64_t>(my - up + boxH, uprightHeight - kEdgeMargin);
  paste->left = std::max<int64_t>(mx - shiftU - boxH / 2, 0);
  paste->right = std::min<int64_t>(mx - shiftU + boxH / 2, uprightWidth - kEdgeMargin);

  // A roll that is not a number is neither side of the bound: not aligned.
  if (roll >= kAlignedRoll || roll <= -kAlignedRoll) {
    const int64_t side = std::max(paste->bottom - paste->top, paste->right - paste->left);
    const int64_t half = truncToInt(static_cast<double>(side) * kAlignedCropScale) / 2;
    const int64_t cx = (paste->left + paste->right) / 2;
    const int64_t cy = (paste->top + paste->bottom) / 2;
    crop->left = std::max<int64_t>(cx - half, 0);
    crop->top = std::max<int64_t>(cy - half, 0);
    crop->right = std::min<int64_t>(cx + half, uprightWidth - kEdgeMargin);
    crop->bottom = std::min<int64_t>(cy + half, uprightHeight - kEdgeMargin);
  } else {
    *crop = *paste;
  }
}

Box heldBox(const sFaceVRELFaceRect& box) { return Box{box.x, box.y, box.w, box.h}; }

// An odd value c becomes (c / 2) * 2 + 2: an odd positive value grows by one,
// an odd negative one by three (-1 to 2, -3 to 0); even values stay.
int64_t evenUp(int64_t value) { return value % 2 != 0 ? (value / 2) * 2 + 2 : value; }

// The last pass over a box: even coordinates and sizes, each limited to the
// photograph and the sizes to at least two pixels; then a box that would
// still end past the right or bottom edge is narrowed two pixels at a time
// (an odd corner and an odd size, each grown by one, can end one pixel past
// the edge of a photograph of odd width or height).
sFaceVRELFaceRect finish(Box box, int64_t width, int64_t height) {
  box.x = std::max<int64_t>(std::min(evenUp(box.x), width - kEdgeMargin), 0);
  box.y = std::max<int64_t>(std::min(evenUp(box.y), height - kEdgeMargin), 0);
  box.w = std::max(std::min(evenUp(box.w), width - kEdgeMargin), kMinSide);
  box.h = std::max(std::min(evenUp(box.h), height - kEdgeMargin), kMinSide);
  while (box.x + box.w > width && box.w > kMinSide) box.w -= 2;
  while (box.y + box.h > height && box.h > kMinSide) box.h -= 2;
  return sFaceVRELFaceRect{static_cast<int32_t>(box.x), static_cast<int32_t>(box.y),
                           static_cast<int32_t>(box.w), static_cast<int32_t>(box.h)};
}

}  // namespace

void adjust_box(sFaceVRELFaceRect* /*faceRect*/, sFaceVRELFaceRect* cropBox,
                sFaceVRELFaceRect* pasteBox, int orientation, int* pointsX, int* pointsY,
                int landmarkNum, float yaw, float roll, float pitch, int width, int height,
                bool fivePoints) {
  // An orientation other than the four places nothing: both boxes keep what
  // they held and only the last pass is applied to them. At one of the four,
  // a face without points ends as the smallest box at the origin.
  const bool known =
      orientation == 0 || orientation == 90 || orientation == 180 || orientation == 270;
  Box crop = known || cropBox == nullptr ? Box{0, 0, 0, 0} : heldBox(*cropBox);
  Box paste = known || pasteBox == nullptr ? Box{0, 0, 0, 0} : heldBox(*pasteBox);
  if (known && pointsX != nullptr && pointsY != nullptr) {
    const PointSource points{pointsX, pointsY, landmarkNum, fivePoints};
    int64_t ux[kKeyPoints];
    int64_t uy[kKeyPoints];
    for (int i = 0; i < kKeyPoints; ++i) {
      toUpright(orientation, width, height, points.x(i), points.y(i), &ux[i], &uy[i]);
    }
    const bool quarterTurn = orientation == 90 || orientation == 270;
    const int64_t uprightWidth = quarterTurn ? height : width;
    const int64_t uprightHeight = quarterTurn ? width : height;
    Edges pasteEdges{};
    Edges cropEdges{};
    uprightBoxes(ux, uy, uprightWidth, uprightHeight, height, yaw, roll, pitch, &pasteEdges,
                 &cropEdges);
    crop = toStored(orientation, width, height, cropEdges);
    paste = toStored(orientation, width, height, pasteEdges);
  }
  const sFaceVRELFaceRect finishedCrop = finish(crop, width, height);
  const sFaceVRELFaceRect finishedPaste = finish(paste, width, height);
  if (cropBox != nullptr) *cropBox = finishedCrop;
  if (pasteBox != nullptr) *pasteBox = finishedPaste;
}

void adjust_box(sFaceInfo* list, int width, int height, bool fivePoints) {
  if (list == nullptr) return;
  const int count = std::min(list->faceNum, kMaxFaceNum);
  for (int i = 0; i < count; ++i) {
    sSingleFaceInfo& face = list->faces[i];
    adjust_box(&face.rect, &face.cropBox, &face.pasteBox, list->orientation, face.landmarks,
               face.landmarksCopy, face.landmarkNum, face.yaw, face.roll, face.pitch, width,
               height, fivePoints);
    TESK_LOGD(vrel::kListFaceBoxesFormat, face.id, face.rect.x, face.rect.y, face.rect.w,
              face.rect.h, static_cast<double>(face.roll), face.cropBox.x, face.cropBox.y,
              face.cropBox.w, face.cropBox.h, face.pasteBox.x, face.pasteBox.y, face.pasteBox.w,
              face.pasteBox.h);
  }
}

void adjust_box(sFaceVRELGalleryInParam* inParam, sFaceVRELFaceRect* cropBoxes,
                sFaceVRELFaceRect* pasteBoxes, int width, int height, bool fivePoints) {
  if (inParam == nullptr || inParam->faces == nullptr || cropBoxes == nullptr ||
      pasteBoxes == nullptr) {
    return;
  }
  for (int i = 0; i < inParam->faceNum; ++i) {
    sFaceVRELGalleryInFace& face = inParam->faces[i];
    sFaceVRELFaceRect& crop = cropBoxes[i];
    sFaceVRELFaceRect& paste = pasteBoxes[i];
    adjust_box(&face.rect, &crop, &paste, inParam->orientation, face.landmarks, face.landmarks,
               face.landmarkNum, face.yaw, face.roll, face.pitch, width, height, fivePoints);
    TESK_LOGD(vrel::kHostFaceBoxesFormat, face.id, face.rect.x, face.rect.y, face.rect.w,
              face.rect.h, static_cast<double>(face.roll), crop.x, crop.y, crop.w, crop.h, paste.x,
              paste.y, paste.w, paste.h);
  }
}
