// The first face filter: from the host's face records it keeps the faces
// whose size, pose and occlusion suit restoration, as entries of the sub face
// list with traced copies of their points and occlusion flags. Also the list
// utilities beside it (the occlusion marks between paste boxes and the even
// bound), which the pipeline itself does not call.
//
// The figures are single precision as the host's tuning was made with them;
// where a decimal bound is a double, the single-precision figure is widened
// before the comparison, so a figure that equals the bound in single
// precision may fall on either side of it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "LogPrintf.h"
#include "common/utils/FaceSelection.h"
#include "common/utils/FaceSelectionTexts.h"
#include "common/utils/TracedObjects.h"

namespace {

// Largest face side the restoration canvas takes.
constexpr int kMaxFaceSide = 1536;
// The eight points of a face: x0, y0 ... x7, y7.
constexpr int kPointValues = 16;
constexpr unsigned long kPointBytes = kPointValues * sizeof(int32_t);
// The first 37 dense landmarks trace the face outline.
constexpr int kOutlineFlags = 37;
constexpr int kKeyPointFlags = 5;
constexpr int kDenseCount285 = 285;
constexpr int kDenseCount296 = 296;
// Key-point flags by landmark count; any other count reads flag 0 five times.
constexpr int kKeyPoints285[kKeyPointFlags] = {111, 183, 184, 185, 203};
constexpr int kKeyPoints296[kKeyPointFlags] = {114, 176, 180, 194, 212};
constexpr int kKeyPointsOther[kKeyPointFlags] = {0, 0, 0, 0, 0};
// The dense landmark standing for point 7 (the nose) by count; dense points 0
// and 36 stand for points 5 and 6.
constexpr int kDenseNose296 = 114;
constexpr int kDenseNose285 = 111;
constexpr int kDenseLeft = 0;
constexpr int kDenseRight = 36;
// Keeps the ratios' divisions away from zero.
constexpr float kEpsilon = 0.000001f;
// Yaw ratio of a face with a point on or beyond the border: fails the test.
constexpr float kYawRatioOutside = 100.0f;
constexpr float kOcclusionLimit = 0.5f;
constexpr float kPasteOverlapLimit = 0.15f;
constexpr float kNewEntryAlpha = 0.5f;

// The 32-bit product of two face or photograph sides, wrapping as the host's
// figures do instead of overflowing.
int32_t sideProduct(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Column of stored point (x, y) once the photograph is turned upright; any
// orientation other than 90, 180 and 270 counts as 0.
int64_t uprightColumn(int32_t x, int32_t y, int orientation, int width, int height) {
  switch (orientation) {
    case 90:
      return static_cast<int64_t>(height) - 1 - y;
    case 180:
      return static_cast<int64_t>(width) - 1 - x;
    case 270:
      return y;
    default:
      return x;
  }
}

// How far the nose column lies from the left reference over how far it lies
// from the right one: about 1 for a frontal face.
float columnRatio(int64_t left, int64_t right, int64_t nose) {
  return static_cast<float>(nose - left) / (static_cast<float>(right - nose) + kEpsilon);
}

bool outsidePhotograph(int32_t x, int32_t y, int width, int height) {
  return x <= 0 || x >= width || y <= 0 || y >= height;
}

// Size test of one face by camera mode (mode 1 works on the half-size copy).
bool sizeFits(int cameraMode, float areaRatio, float zoom, int w, int h) {
  const bool sidesFit = w <= kMaxFaceSide && h <= kMaxFaceSide;
  const double ratio = static_cast<double>(areaRatio);
  switch (cameraMode) {
    case 0:
      return ratio >= 0.0005 && sidesFit && (static_cast<double>(zoom) > 0.8 || ratio > 0.0015);
    case 1:
      return ratio >= 0.001 && sidesFit;
    default:
      return false;
  }
}

int64_t boxArea(const sFaceVRELFaceRect& box) { return static_cast<int64_t>(box.w) * box.h; }

// Occlusion flags an entry holds for a face that claims landmarkNum of them:
// the claim, but never fewer than 0 nor more than the host record carries,
// whatever a host outside its contract sends. The claimed count itself is
// carried unchanged, as it also picks which flags stand for the key points.
int heldFlagCount(int landmarkNum) { return std::clamp(landmarkNum, 0, kHostOcclusionFlagCount); }

}  // namespace

namespace vrel::selection {

void startList(sFaceInfo* list, int orientation, int iso) {
  list->faceNum = 0;
  list->orientation = orientation;
  list->iso = iso;
}

void releaseList(sFaceInfo* list) {
  for (int i = 0; i < list->faceNum && i < kMaxFaceNum; ++i) {
    sSingleFaceInfo& face = list->faces[i];
    vrel::freeTraced(face.landmarks, VREL_TRACE_SITE);
    vrel::freeTraced(face.landmarksCopy, VREL_TRACE_SITE);
    vrel::freeTraced(face.occlusionFlags, VREL_TRACE_SITE);
  }
  startList(list, 0, 0);
}

sSingleFaceInfo* appendEntry(sFaceInfo* list, const int32_t* points, const int32_t* pointsCopy,
                             const uint8_t* flags, int landmarkNum) {
  if (list == nullptr || list->faceNum < 0 || list->faceNum >= kMaxFaceNum) return nullptr;
  const int flagBytes = heldFlagCount(landmarkNum);
  if (points == nullptr || pointsCopy == nullptr || (flags == nullptr && flagBytes > 0)) {
    return nullptr;
  }
  auto* landmarks = static_cast<int32_t*>(tesk::Native::malloc(kPointBytes, VREL_TRACE_SITE));
  auto* landmarksCopy = static_cast<int32_t*>(tesk::Native::malloc(kPointBytes, VREL_TRACE_SITE));
  auto* occlusionFlags = static_cast<uint8_t*>(
      tesk::Native::malloc(static_cast<unsigned long>(flagBytes), VREL_TRACE_SITE));
  if (landmarks == nullptr || landmarksCopy == nullptr || occlusionFlags == nullptr) {
    // No entry with a missing buffer: later stages read all three.
    vrel::freeTraced(landmarks, VREL_TRACE_SITE);
    vrel::freeTraced(landmarksCopy, VREL_TRACE_SITE);
    vrel::freeTraced(occlusionFlags, VREL_TRACE_SITE);
    return nullptr;
  }
  std::memcpy(landmarks, points, kPointBytes);
  std::memcpy(landmarksCopy, pointsCopy, kPointBytes);
  if (flagBytes > 0) std::memcpy(occlusionFlags, flags, static_cast<size_t>(flagBytes));

  sSingleFaceInfo& entry = list->faces[list->faceNum];
  ++list->faceNum;
  entry.landmarks = landmarks;
  entry.landmarksCopy = landmarksCopy;
  entry.occlusionFlags = occlusionFlags;
  return &entry;
}

}  // namespace vrel::selection

void check_angle(const int32_t* landmarks, int orientation, int width, int height,
                 float* yawRatio) {
  if (yawRatio == nullptr) return;
  if (landmarks == nullptr) {
    *yawRatio = kYawRatioOutside;
    return;
  }
  auto column = [&](int k) {
    return uprightColumn(landmarks[2 * k], landmarks[2 * k + 1], orientation, width, height);
  };
  *yawRatio = columnRatio(column(5), column(6), column(7));
  for (int k = 0; k < kPointValues / 2; ++k) {
    if (outsidePhotograph(landmarks[2 * k], landmarks[2 * k + 1], width, height)) {
      *yawRatio = kYawRatioOutside;
      return;
    }
  }
}

void check_angle(const int32_t* xs, const int32_t* ys, int landmarkNum, int orientation, int width,
                 int height, float* yawRatio) {
  if (xs == nullptr || ys == nullptr || yawRatio == nullptr) return;
  int nose = 0;
  if (landmarkNum == kDenseCount296) {
    nose = kDenseNose296;
  } else if (landmarkNum == kDenseCount285) {
    nose = kDenseNose285;
  } else {
    return;
  }
  auto column = [&](int k) { return uprightColumn(xs[k], ys[k], orientation, width, height); };
  *yawRatio = columnRatio(column(kDenseLeft), column(kDenseRight), column(nose));
}

void check_occulusion(const uint8_t* flags, int landmarkNum, float* outlineOcclusion,
                      float* keyPointOcclusion) {
  if (outlineOcclusion == nullptr || keyPointOcclusion == nullptr) return;
  if (flags == nullptr) {
    // Nothing known about the face: count it as covered.
    *outlineOcclusion = 1.0f;
    *keyPointOcclusion = 1.0f;
    return;
  }
  // The flags are added as raw bytes.
  int outline = 0;
  for (int k = 0; k < kOutlineFlags; ++k) outline += flags[k];
  *outlineOcclusion = static_cast<float>(outline * (1.0 / kOutlineFlags));

  const int* keys = landmarkNum == kDenseCount285   ? kKeyPoints285
                    : landmarkNum == kDenseCount296 ? kKeyPoints296
                                                    : kKeyPointsOther;
  uint8_t keySum = 0;  // a byte sum: it wraps at 256
  for (int k = 0; k < kKeyPointFlags; ++k) keySum = static_cast<uint8_t>(keySum + flags[keys[k]]);
  *keyPointOcclusion = static_cast<float>(0.2 * keySum);
}

void filter_face_info_gallery(Image* photograph, sFaceVRELGalleryInParam* inParam, sFaceInfo* list,
                              int /*unusedLimit*/, int /*unusedCanvas*/) {
  if (photograph == nullptr || inParam == nullptr || list == nullptr) return;
  vrel::selection::startList(list, inParam->orientation, inParam->iso);
  if (inParam->faces == nullptr) return;

  const uint32_t width = photograph->width;
  const uint32_t height = photograph->height;
  const int cameraMode = inParam->cameraMode;
  const float zoom = inParam->zoomValue;
  const float zoomedArea = zoom * static_cast<float>(width) * static_cast<float>(height) + kEpsilon;
  const float photographArea = static_cast<float>(width * height) + kEpsilon;
  // The half-size copy of camera mode 1 is measured against the zoomed
  // photograph; a zoom of 0 means none.
  const float srZoom = cameraMode == 1 && zoom != 0.0f ? zoom : 1.0f;

  for (int i = 0; i < inParam->faceNum; ++i) {
    const sFaceVRELGalleryInFace& face = inParam->faces[i];
    const int w = face.rect.w;
    const int h = face.rect.h;
    const float faceArea = static_cast<float>(sideProduct(w, h));

    const float areaRatio = faceArea / zoomedArea;
    const bool sizeOk = sizeFits(cameraMode, areaRatio, zoom, w, h);

    float areaRatioSR = faceArea / photographArea;
    if (cameraMode == 1) areaRatioSR = areaRatioSR / (srZoom * srZoom);
    const bool srOk = static_cast<double>(areaRatioSR) < 0.1;

    float yawRatio = 1.0f;
    check_angle(face.landmarks, inParam->orientation, static_cast<int>(width),
                static_cast<int>(height), &yawRatio);
    const bool angleOk =
        static_cast<double>(yawRatio) <= 3.0 && static_cast<double>(yawRatio) >= 0.33;

    float outlineOcclusion = 0.0f;
    float keyPointOcclusion = 0.0f;
    check_occulusion(face.occlusionFlags, face.landmarkNum, &outlineOcclusion, &keyPointOcclusion);
    const bool occlusionOk =
        outlineOcclusion < kOcclusionLimit && keyPointOcclusion < kOcclusionLimit;

    TESK_LOGD(vrel::kFirstFilterFaceFormat, i, face.id, w, h, static_cast<double>(areaRatio),
              sizeOk ? 1 : 0, static_cast<double>(areaRatioSR), srOk ? 1 : 0,
              static_cast<double>(face.roll), static_cast<double>(face.yaw),
              static_cast<double>(face.pitch), angleOk ? 1 : 0, static_cast<double>(yawRatio),
              angleOk ? 1 : 0, static_cast<double>(outlineOcclusion),
              static_cast<double>(keyPointOcclusion), occlusionOk ? 1 : 0);

    if (!(sizeOk && srOk && angleOk && occlusionOk)) continue;
    sSingleFaceInfo* entry = vrel::selection::appendEntry(list, face.landmarks, face.landmarks,
                                                          face.occlusionFlags, face.landmarkNum);
    if (entry == nullptr) continue;  // list full, or a buffer could not be had
    entry->id = i;
    entry->rect = face.rect;
    entry->yaw = face.yaw;
    entry->roll = face.roll;
    entry->pitch = face.pitch;
    entry->landmarkNum = face.landmarkNum;
    entry->alpha = kNewEntryAlpha;
    entry->blendmode = 0;
  }
}

void get_occlusion_face(sFaceInfo* list) {
  if (list == nullptr) return;
  const int count = std::clamp(list->faceNum, 0, kMaxFaceNum);
  for (int i = 0; i < count; ++i) {
    sSingleFaceInfo& face = list->faces[i];
    face.occlusion = 0;
    const sFaceVRELFaceRect& a = face.pasteBox;
    for (int j = 0; j < count; ++j) {
      const sFaceVRELFaceRect& b = list->faces[j].pasteBox;
      const int64_t top = std::min<int64_t>(a.y, b.y);
      const int64_t bottom =
          std::max<int64_t>(static_cast<int64_t>(a.y) + a.h, static_cast<int64_t>(b.y) + b.h);
      const bool overlapsVertically = bottom - top < static_cast<int64_t>(a.h) + b.h;
      const int64_t left = std::max<int64_t>(a.x, b.x);
      const int64_t right =
          std::min<int64_t>(static_cast<int64_t>(a.x) + a.w, static_cast<int64_t>(b.x) + b.w);
      // Share of the other box's width that the two have in common.
      const float widthShare = static_cast<float>(right - left) / static_cast<float>(b.w);
      if (overlapsVertically && widthShare > kPasteOverlapLimit && j != i &&
          boxArea(a) <= boxArea(b)) {
        face.occlusion = 1;
      }
    }
  }
}

int safe_even_check(int value, int low, int high) {
  int64_t even = value;
  if (even % 2 != 0) even = even / 2 * 2 + 2;
  int64_t bounded = std::min<int64_t>(even, high);
  if (bounded < low) bounded = low;
  return static_cast<int>(bounded);
}
