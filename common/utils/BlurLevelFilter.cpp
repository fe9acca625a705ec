// The blur-level and quality filter: the final choice of the faces to
// restore. The light of the scene is rated once from ISO and exposure time;
// each face's fusion alpha then follows from that rating, its paste box's
// share of the photograph and its blur level, and the faces worth restoring
// are copied, with fresh traced buffers, into the final face list. Also the
// area sort and the sigmoid beside it, which the pipeline itself does not
// call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "LogPrintf.h"
#include "common/utils/FaceSelection.h"
#include "common/utils/FaceSelectionTexts.h"

namespace {

// Above this rating the light is good: only faces above kGoodLightMinRatio
// are restored.
constexpr double kGoodLight = 2.8;
constexpr float kGoodLightMinRatio = 0.025f;
// Above this rating (and up to kGoodLight) faces up to kPoorLightMaxRatio
// are dropped.
constexpr float kPoorLight = 2.0f;
constexpr float kPoorLightMaxRatio = 0.01f;
// A face at least this large (as a share of the photograph) is never restored.
constexpr double kMaxRatio = 0.16;
// Faces graded blurrier than this are blended with their input.
constexpr int kBlendBlurLevel = 500;
constexpr double kBlendAlphaSlope = -0.0016666666666666668;  // -1 / 600
constexpr double kBlendAlphaStart = 0.5;
constexpr float kBlendAlphaLow = 0.3f;
constexpr float kBlendAlphaHigh = 0.5f;
constexpr float kMinKeptAlpha = 0.001f;
constexpr float kEpsilon = 0.000001f;

// The light's rating from ISO and exposure time: log10 of their product,
// doubled for a zoom below 1 in camera mode 0, tripled in camera mode 1.
float lightQuality(int iso, float exposureTime, int cameraMode, float zoom) {
  const float isoValue = static_cast<float>(iso);
  switch (cameraMode) {
    case 0:
      return zoom >= 1.0f ? std::log10(isoValue * exposureTime)
                          : std::log10(exposureTime * 2.0f * isoValue);
    case 1:
      return std::log10(3.0f * exposureTime * isoValue);
    default:
      return 1.0f;
  }
}

// Alpha of a face by the light alone.
float lightAlpha(float quality, float ratio) {
  if (static_cast<double>(quality) > kGoodLight) return ratio > kGoodLightMinRatio ? 1.0f : 0.0f;
  return ratio <= kPoorLightMaxRatio && quality > kPoorLight ? 0.0f : 1.0f;
}

// Alpha of a blurry face: from 0.5 at level 500 down by 1/600 a level, held
// to [0.3, 0.5].
float blendAlpha(int blurLevel) {
  const float excess = static_cast<float>(blurLevel - kBlendBlurLevel);
  const float alpha =
      static_cast<float>(std::fma(static_cast<double>(excess), kBlendAlphaSlope, kBlendAlphaStart));
  return std::min(std::max(alpha, kBlendAlphaLow), kBlendAlphaHigh);
}

// The 32-bit product of two sides, wrapping instead of overflowing.
int32_t sideProduct(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int64_t pasteArea(const sSingleFaceInfo& face) {
  return static_cast<int64_t>(face.pasteBox.w) * face.pasteBox.h;
}

}  // namespace

void filter_face_info_blur_level_gallery(sFaceInfo* subList, sFaceInfo* list, int width, int height,
                                         int maxFaces, float exposureTime, int cameraMode,
                                         float zoomValue) {
  if (subList == nullptr || list == nullptr) return;
  const float quality = lightQuality(subList->iso, exposureTime, cameraMode, zoomValue);
  vrel::selection::startList(list, subList->orientation, subList->iso);
  const int count = std::min({subList->faceNum, maxFaces, kMaxFaceNum});
  if (count < 1) return;

  // Camera mode 1 measures against the zoomed photograph; a zoom of 0 means
  // none, as in the first filter.
  const float zoom = cameraMode == 1 && zoomValue != 0.0f ? zoomValue : 1.0f;
  const float zoomSquare = cameraMode == 1 ? zoom * zoom : 1.0f;
  const float perPixel =
      1.0f / ((static_cast<float>(sideProduct(width, height)) + kEpsilon) * zoomSquare);

  for (int i = 0; i < count; ++i) {
    sSingleFaceInfo& face = subList->faces[i];
    const float ratio =
        static_cast<float>(sideProduct(face.pasteBox.w, face.pasteBox.h)) * perPixel;
    float alpha = lightAlpha(quality, ratio);
    if (face.blurLevel > kBlendBlurLevel) {
      face.blendmode = 1;
      alpha = blendAlpha(face.blurLevel);
    }
    face.alpha = alpha;
    const bool sizeOk = static_cast<double>(ratio) < kMaxRatio;
    const bool alphaOk = alpha > kMinKeptAlpha;
    TESK_LOGI(vrel::kBlurLevelFaceFormat, static_cast<double>(quality), i, face.id,
              static_cast<double>(ratio), sizeOk ? 1 : 0, face.blurLevel, alphaOk ? 1 : 0,
              static_cast<double>(alpha), face.blendmode);
    if (!(alphaOk && sizeOk)) continue;

    sSingleFaceInfo* kept = vrel::selection::appendEntry(
        list, face.landmarks, face.landmarksCopy, face.occlusionFlags, face.landmarkNum);
    if (kept == nullptr) continue;  // a buffer could not be had
    kept->alpha = face.alpha;
    kept->blendmode = face.blendmode;
    kept->id = face.id;
    kept->rect = face.rect;
    kept->yaw = face.yaw;
    kept->roll = face.roll;
    kept->pitch = face.pitch;
    kept->landmarkNum = face.landmarkNum;
    kept->blurLevel = face.blurLevel;
    kept->cropBox = face.cropBox;
    kept->pasteBox = face.pasteBox;
  }
}

void sort_faceroi_by_area(sFaceInfo* list) {
  if (list == nullptr) return;
  const int count = std::clamp(list->faceNum, 0, kMaxFaceNum);
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (pasteArea(list->faces[j]) > pasteArea(list->faces[i])) {
        std::swap(list->faces[i], list->faces[j]);
      }
    }
  }
}

float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-5.0f * x)); }
