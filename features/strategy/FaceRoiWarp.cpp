// The aligned crop of a rolled face: the crop box cut upright into the crop
// buffer, the face's five points carried into the crop, the similarity that
// lays them onto the five-point template, the crop warped by it onto the
// canvas, and the canvas's standard box copied into the network input. The
// similarity, its inverse and the canvas stay in the processing record:
// post-processing lays the restored face back onto the canvas and warps it
// back into the crop through the inverse.
#include <cstddef>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "Utils.h"
#include "common/utils/FaceAlignment.h"
#include "common/utils/FaceCrop.h"
#include "common/utils/PipelineKernels.h"
#include "features/strategy/FaceRoiWarpTexts.h"
#include "features/strategy/ModelPreTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

using vrel::kernels::Byte;

constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;
constexpr int kPointValues = 10;
constexpr Byte kBlack[kRgbBytes] = {0, 0, 0};

// The point mapping that matches the crop's upright turn; an orientation
// outside the host's four takes the counter-clockwise quarter turn.
qel::RMTMode mappingFor(int orientation) {
  switch (orientation) {
    case 0: return qel::RMTMode::NONE;
    case 180: return qel::RMTMode::ROTATE_180;
    case 90: return qel::RMTMode::ROTATE_90_CW;
    default: return qel::RMTMode::ROTATE_90_CCW;
  }
}

// The call names a slot, an in-param and a crop box.
bool namesCrop(const sFaceVRELGalleryParam* param, const sFaceVRELFaceRect* cropBox, int threadId) {
  return threadId >= 0 && threadId < kProcParamCount && param != nullptr &&
         param->inParam != nullptr && cropBox != nullptr;
}

// Logs five points (x, y each) truncated, by a format of ten integers.
void logPoints(const char* format, const float (&p)[kPointValues]) {
  TESK_LOGI(format, truncatedInt(p[0]), truncatedInt(p[1]), truncatedInt(p[2]), truncatedInt(p[3]),
            truncatedInt(p[4]), truncatedInt(p[5]), truncatedInt(p[6]), truncatedInt(p[7]),
            truncatedInt(p[8]), truncatedInt(p[9]));
}

void logAlignment(const sFaceVRELProcParam& proc) {
  using namespace vrel::facewarp;
  logPoints(kCropPointsFormat, proc.cropLandmarks);
  logPoints(kTemplatePointsFormat, proc.dstLandmarks);
  const float* m = proc.mAffineMatrix;
  const float* box = proc.mStandardBox_xyxy;
  TESK_LOGI(kMatrixFormat, static_cast<double>(m[0]), static_cast<double>(m[1]),
            static_cast<double>(m[2]), static_cast<double>(m[3]), static_cast<double>(m[4]),
            static_cast<double>(m[5]), static_cast<double>(box[0]), static_cast<double>(box[1]),
            static_cast<double>(box[2]), static_cast<double>(box[3]));
}

// The crop (already cut, so its buffer and side are sound) warped onto the
// canvas through the similarity, black where the crop does not reach. 769
// when the canvas buffer is missing or its side is below 1 or beyond the
// buffer.
int warpOntoCanvas(sFaceVRELProcParam& proc) {
  const int crop = proc.cropSize;
  const int canvas = proc.canvasSize;
  if (proc.mWarpRGBU8 == nullptr || !rgbSquareFits(canvas, kModelBufferBytes)) {
    TESK_LOGE(vrel::facewarp::kWarpRefusedFormat, static_cast<void*>(proc.mCropRGBU8),
              static_cast<void*>(proc.mWarpRGBU8), crop, canvas);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  vrel::kernels::warpPerspectiveRgb(proc.mCropRGBU8, proc.mAffineMatrix, proc.mWarpRGBU8, crop,
                                    crop, canvas, canvas, crop * kRgbBytes, canvas * kRgbBytes,
                                    kBlack);
  return SDK_SUCCESS;
}

// A standard-box corner on the canvas: trunc(value) when it lies in
// [0, side); -1 otherwise (a value that is not a number included).
int cornerOnCanvas(float value, int side) {
  if (!(value > -1.0f && value < static_cast<float>(side))) return -1;
  return static_cast<int>(value);
}

// The standard box of the canvas copied into the network input. 769 when a
// buffer is missing or the box does not lie inside the canvas.
int copyStandardBox(const sFaceVRELProcParam& proc) {
  const int canvas = proc.canvasSize;
  const int model = proc.mModelSize;
  const int x1 = cornerOnCanvas(proc.mStandardBox_xyxy[0], canvas);
  const int y1 = cornerOnCanvas(proc.mStandardBox_xyxy[1], canvas);
  if (proc.mWarpRGBU8 == nullptr || proc.mModelInput == nullptr || model < 1 || model > canvas ||
      x1 < 0 || y1 < 0 || x1 > canvas - model || y1 > canvas - model) {
    TESK_LOGE(vrel::facewarp::kBoxRefusedFormat, static_cast<void*>(proc.mWarpRGBU8),
              static_cast<void*>(proc.mModelInput), static_cast<double>(proc.mStandardBox_xyxy[0]),
              static_cast<double>(proc.mStandardBox_xyxy[1]), model, canvas);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  vrel::kernels::copyRect(proc.mWarpRGBU8, proc.mModelInput, canvas * kRgbBytes, model * kRgbBytes,
                          model * kRgbBytes, model, x1 * kRgbBytes, y1, 0, 0);
  return SDK_SUCCESS;
}

}  // namespace

int VRELFaceGallery::getFaceRoi_warp(Image* photograph, int faceIdx, int hostIdx,
                                     sFaceVRELGalleryParam* param, sFaceVRELFaceRect* cropBox,
                                     sFaceVRELFaceRect* /*pasteBox*/, int threadId) {
  using namespace vrel::facewarp;
  if (photograph == nullptr) {
    TESK_LOGE(kNullPhotograph);
    return SDK_IMAGE_BASE_ERR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGD(kWrongFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  if (!namesCrop(param, cropBox, threadId)) {
    TESK_LOGE(vrel::modelpre::kArgumentsRefusedFormat, static_cast<void*>(param),
              static_cast<void*>(cropBox), faceIdx, hostIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  sFaceVRELProcParam& proc = gl_procParam[threadId];
  const sFaceVRELFaceRect& box = *cropBox;
  const int orientation = param->inParam->orientation;
  const int side = proc.cropSize;

  // The crop box cut upright at the crop side.
  tesk::Utils stopwatch;
  stopwatch.startProcessTime();
  TESK_LOGD(kCropRequestFormat, faceIdx, hostIdx, threadId, box.x, box.y, box.w, box.h, side, side,
            orientation);
  // A side whose RGB bytes exceed the crop buffer (points spread far beyond
  // a face) is refused before anything is written.
  if (!rgbSquareFits(side, kCropBufferBytes)) {
    TESK_LOGE(kCropSizeFormat, side, kCropBufferBytes);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const int status = getFaceRoi_RGBA(photograph, proc.mCropRGBU8, nullptr, box, side, side,
                                     kRgbaBytes, orientation, kCropTag);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(kCropFailedFormat, statusToStringSafe(status));
    return status;
  }
  stopwatch.endProcessTime(kCropStage);

  // The points in the crop and the similarity onto the template.
  crop_resize_rotate_ffd(proc.srcLandmarks, proc.cropLandmarks, kPointValues,
                         mappingFor(orientation), static_cast<int>(photograph->width),
                         static_cast<int>(photograph->height), side, side, box.x, box.y, box.w,
                         box.h);
  const int fit = cal_homo_matrix(proc.cropLandmarks, proc.dstLandmarks, proc.mAffineMatrix,
                                  proc.inverseMatrix);
  if (fit != SDK_SUCCESS) return fit;
  logAlignment(proc);

  // The crop onto the canvas, and the standard box into the network input.
  stopwatch.startProcessTime();
  const int warped = warpOntoCanvas(proc);
  if (warped != SDK_SUCCESS) return warped;
  stopwatch.endProcessTime(kWarpStage);
  return copyStandardBox(proc);
}
