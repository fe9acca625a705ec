// Model preparation of one face in stage two: the processing record's fields
// that inference and post-processing read (the five points, the alignment
// flag, the crop size, the network settings, the five-point template and the
// standard box), the blend setting of small faces in crowded photographs, and
// the crop into the network input: upright and resized for a face rolled by
// less than 15 degrees, aligned to the template (FaceRoiWarp.cpp) otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/FaceCrop.h"
#include "features/strategy/ModelPreTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

constexpr int kRgbaBytes = 4;

// Network settings, the same for every face: runner slot 1 (a slot above 2
// skips the crop and the network), a square input of 1024 RGB pixels.
constexpr int kModelSlot = 1;
constexpr int kHighestModelSlot = 2;
constexpr int kModelSize = 1024;
constexpr int kModelChannels = 3;

// A face rolled by this much either way is aligned to the template.
constexpr float kAlignRoll = 15.0f;
// Faces covering this share of the photograph or more would need a model of
// their own; the first filter lets none through.
constexpr float kLargeFaceRatio = 0.1f;

// Small faces in crowded photographs are blended with the network input:
// with more than 14 faces in the results, a face whose smaller side is below
// 150 gets the fixed alpha up to side 99 and a linear one above.
constexpr int kCrowdedFaceCount = 14;
constexpr int kSmallFaceSide = 150;
constexpr int kSmallestFaceSide = 99;
constexpr float kSmallestFaceAlpha = 0.2f;
constexpr float kAlphaPerSide = 0.006f;
constexpr float kAlphaAtSideZero = -0.40000004f;  // 0.2 - 0.006 x 100
constexpr int kBlendWithInput = 1;

// The five-point template as fractions of the model size: the two eyes, the
// nose tip and the two mouth corners, each pair from left to right, as x, y.
constexpr int kPointValues = 10;
constexpr float kTemplateFractions[kPointValues] = {
    0.3769168f,  0.46864668f, 0.62285703f, 0.46912813f, 0.50123864f,
    0.61331916f, 0.39308828f, 0.72541094f, 0.6115022f,  0.7249047f};
constexpr int kNoseX = 4;
constexpr int kNoseY = 5;
// The standard box sits 80/512 of the model size higher than centred on the
// nose tip.
constexpr int kBoxLift = 80;
constexpr int kBoxLiftBase = 512;

bool slotExists(int threadId) { return threadId >= 0 && threadId < kProcParamCount; }

bool isAligned(float roll) { return roll >= kAlignRoll || roll <= -kAlignRoll; }

// The face's share of the photograph: the face box's area as a wrapping
// 32-bit signed product over the photograph's (its record's width and height,
// which hosts always fill) as an unsigned one, in single precision; in camera
// mode 1 the zoom's square divides it (a zoom of 0 counts as 1).
float faceAreaRatio(const sFaceVRELFaceRect& rect, const Image& photograph,
                    const sFaceVRELGalleryInParam& in) {
  const auto faceArea =
      static_cast<int32_t>(static_cast<uint32_t>(rect.w) * static_cast<uint32_t>(rect.h));
  const uint32_t photographArea = photograph.width * photograph.height;
  float ratio = static_cast<float>(faceArea) / static_cast<float>(photographArea);
  if (in.cameraMode == 1) {
    const float zoom = in.zoomValue == 0.0f ? 1.0f : in.zoomValue;
    ratio = ratio / (zoom * zoom);
  }
  return ratio;
}

void applySmallFaceRule(int resultCount, sSingleFaceInfo& face) {
  const int side = std::min(face.rect.w, face.rect.h);
  if (resultCount <= kCrowdedFaceCount || side >= kSmallFaceSide) return;
  face.blendmode = kBlendWithInput;
  face.alpha = side <= kSmallestFaceSide
                   ? kSmallestFaceAlpha
                   : std::fmaf(static_cast<float>(side), kAlphaPerSide, kAlphaAtSideZero);
}

// The template in canvas coordinates, with the model input centred on the
// canvas, and the standard box around the template's nose tip.
void placeTemplate(sFaceVRELProcParam& proc) {
  const int canvas = proc.canvasSize;
  const int model = proc.mModelSize;
  const int offset = (canvas - model) / 2;
  const int half = model / 2;
  const int lift = (kBoxLift * model) / kBoxLiftBase;
  for (int i = 0; i < kPointValues; ++i) {
    proc.dstLandmarks[i] =
        static_cast<float>(offset) + kTemplateFractions[i] * static_cast<float>(model);
  }
  const float noseX = proc.dstLandmarks[kNoseX];
  const float noseY = proc.dstLandmarks[kNoseY];
  proc.mStandardBox_xyxy[0] = noseX - static_cast<float>(half);
  proc.mStandardBox_xyxy[1] = noseY - static_cast<float>(half + lift);
  proc.mStandardBox_xyxy[2] = noseX + static_cast<float>(half);
  proc.mStandardBox_xyxy[3] = (noseY + static_cast<float>(half)) - static_cast<float>(lift);
}

// The host records name the face: an in-param with the host face, a results
// entry and a list entry for the result index, a crop box and a record slot.
bool namesFace(const sFaceVRELGalleryParam& param, const sFaceVRELFaceRect* cropBox, int faceIdx,
               int hostIdx, int threadId, const sFaceInfo& list) {
  const sFaceVRELGalleryInParam* in = param.inParam;
  const sFaceVRELGalleryOutParam* record = param.outParam;
  if (in == nullptr || in->faces == nullptr || record->faces == nullptr || cropBox == nullptr ||
      !slotExists(threadId)) {
    return false;
  }
  const int listed = std::min(record->faceNum, list.faceNum);
  return faceIdx >= 0 && faceIdx < listed && hostIdx >= 0 && hostIdx < in->faceNum;
}

}  // namespace

int VRELFaceGallery::vrelModelPre(Image* photograph, int faceIdx, int hostIdx,
                                  sFaceVRELGalleryParam* param, sFaceVRELFaceRect* cropBox,
                                  sFaceVRELFaceRect* pasteBox, int threadId) {
  using namespace vrel::modelpre;
  if (photograph == nullptr) {
    TESK_LOGE(kNullPhotograph);
    return SDK_IMAGE_BASE_ERR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGD(kWrongFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  // A missing results record holds no face either.
  const sFaceVRELGalleryOutParam* record = param != nullptr ? param->outParam : nullptr;
  if (record == nullptr || record->faceNum < 1) {
    TESK_LOGD(kNoFace);
    return SDK_INVALID_FACEINFO_ERR;
  }
  if (!namesFace(*param, cropBox, faceIdx, hostIdx, threadId, mFaceInfo)) {
    TESK_LOGE(kArgumentsRefusedFormat, static_cast<void*>(param), static_cast<void*>(cropBox),
              faceIdx, hostIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }

  sFaceVRELProcParam& proc = gl_procParam[threadId];
  const sFaceVRELGalleryInParam& in = *param->inParam;
  const sFaceVRELGalleryInFace& host = in.faces[hostIdx];
  sSingleFaceInfo& face = mFaceInfo.faces[faceIdx];

  for (int i = 0; i < kPointValues; ++i) {
    proc.srcLandmarks[i] = static_cast<float>(host.landmarks[i]);
  }
  proc.isWarp = isAligned(host.roll) ? 1 : 0;
  proc.cropSize = std::min(cropBox->w, cropBox->h);
  const float areaRatio = faceAreaRatio(face.rect, *photograph, in);
  proc.canvasSize = kCanvasSize;
  proc.mModelIndex = kModelSlot;
  proc.mModelSize = kModelSize;
  proc.channels = kModelChannels;
  if (areaRatio >= kLargeFaceRatio) {
    TESK_LOGI(kLargeFaceOption);
  } else if (areaRatio < kLargeFaceRatio) {
    applySmallFaceRule(record->faceNum, face);
  }
  placeTemplate(proc);

  TESK_LOGI(kFaceFormat, faceIdx, host.id, host.rect.w, host.rect.h, static_cast<double>(areaRatio),
            static_cast<double>(host.roll), static_cast<double>(host.pitch),
            static_cast<double>(host.yaw));
  TESK_LOGI(kSettingsFormat, faceIdx, hostIdx, proc.isWarp, record->faces[faceIdx].hasMask,
            static_cast<double>(face.alpha), face.occlusion, face.blendmode, proc.mModelIndex,
            threadId);
  return getfaceRoi(photograph, faceIdx, hostIdx, param, cropBox, pasteBox, threadId);
}

int VRELFaceGallery::getfaceRoi(Image* photograph, int faceIdx, int hostIdx,
                                sFaceVRELGalleryParam* param, sFaceVRELFaceRect* cropBox,
                                sFaceVRELFaceRect* pasteBox, int threadId) {
  using namespace vrel::modelpre;
  if (photograph == nullptr) {
    TESK_LOGE(kRoiNullPhotograph);
    return SDK_IMAGE_BASE_ERR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGD(kRoiWrongFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  if (!slotExists(threadId)) {
    TESK_LOGE(kArgumentsRefusedFormat, static_cast<void*>(param), static_cast<void*>(cropBox),
              faceIdx, hostIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const sFaceVRELProcParam& proc = gl_procParam[threadId];
  if (proc.mModelIndex > kHighestModelSlot) return SDK_SUCCESS;
  if (proc.isWarp != 0) {
    return getFaceRoi_warp(photograph, faceIdx, hostIdx, param, cropBox, pasteBox, threadId);
  }
  return getFaceRoi_unwarp(photograph, faceIdx, hostIdx, param, cropBox, pasteBox, threadId);
}

int VRELFaceGallery::getFaceRoi_unwarp(Image* photograph, int faceIdx, int hostIdx,
                                       sFaceVRELGalleryParam* param, sFaceVRELFaceRect* cropBox,
                                       sFaceVRELFaceRect* /*pasteBox*/, int threadId) {
  using namespace vrel::modelpre;
  if (photograph == nullptr) {
    TESK_LOGE(kUnwarpNullPhotograph);
    return SDK_IMAGE_BASE_ERR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGD(kUnwarpWrongFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  if (!slotExists(threadId) || param == nullptr || param->inParam == nullptr ||
      cropBox == nullptr) {
    TESK_LOGE(kArgumentsRefusedFormat, static_cast<void*>(param), static_cast<void*>(cropBox),
              faceIdx, hostIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const sFaceVRELProcParam& proc = gl_procParam[threadId];
  const int orientation = param->inParam->orientation;
  TESK_LOGI(kUnwarpModelFormat, proc.mModelIndex, photograph->format);
  TESK_LOGI(kUnwarpCropFormat, static_cast<void*>(proc.mModelInput), cropBox->x, cropBox->y,
            cropBox->w, cropBox->h, proc.mModelSize, orientation);
  if (proc.mModelInput == nullptr) {
    TESK_LOGE(kUnwarpNoModelInput);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  if (!rgbSquareFits(proc.mModelSize, kModelBufferBytes)) {
    TESK_LOGE(kUnwarpModelSizeFormat, proc.mModelSize, kModelBufferBytes);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const int status =
      getFaceRoi_RGBA(photograph, proc.mModelInput, nullptr, *cropBox, proc.mModelSize,
                      proc.mModelSize, kRgbaBytes, orientation, kUnwarpCropTag);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(kUnwarpCropFailedFormat, statusToStringSafe(status));
    return status;
  }
  return SDK_SUCCESS;
}
