// The processing driver: stage one once per photograph (selection, blur
// grading, masks, the results record), stage two one face at a time while no
// cancel is pending, with the photograph's progress written back into the
// host's in-param after every face.
#include <cstdint>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "Utils.h"
#include "common/utils/VrelFaceUtil.h"
#include "features/GalleryTexts.h"
#include "features/blurdetect/BlurDetect.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

constexpr int kFirstFilterLimit = 60;
constexpr int kMaxRestoredFaces = kMaxFaceNum;

// Exact matches only, without wrapping: 360 and -90 are refused although they name the same turns
// as 0 and 270.
bool isRightAngle(int orientation) {
  return orientation == 0 || orientation == 90 || orientation == 180 || orientation == 270;
}

void logPhotograph(const Image* photograph, const sFaceVRELGalleryInParam* in) {
  const ImagePlane& p0 = photograph->plane[0];
  TESK_LOGD(vrel::kProcessPhotographFormat, kVrelFaceVersion, static_cast<void*>(p0.data),
            photograph->width, photograph->height, p0.stride, p0.scanline, p0.planeSize,
            photograph->plane[1].planeSize, photograph->format);
  TESK_LOGD(vrel::kProcessInParamFormat, in->faceNum, in->iso, in->orientation, in->cameraMode,
            static_cast<double>(in->zoomValue), in->focusROI[0], in->focusROI[1], in->focusROI[2],
            in->focusROI[3], in->mirrorEnable, static_cast<double>(in->exposureTime));
}

bool cancelRequested() { return gl_processCancel.load(std::memory_order_relaxed) != 0; }

}  // namespace

// Returns argument refusals and stage one's failures. How stage two ended is not in the return
// value: it shows in gl_processState, allFaceProcessed and processedFaceNum. A suspended
// photograph continues when the host calls again with the same in-param and results record.
int VRELFaceGallery::processGallery(Image* photograph, void* paramPointer) {
  auto* param = static_cast<sFaceVRELGalleryParam*>(paramPointer);
  if (param == nullptr) {
    TESK_LOGE(vrel::kNullInOutParamFormat, paramPointer);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (photograph == nullptr) {
    TESK_LOGE(vrel::kNullPhotographFormat, static_cast<void*>(photograph));
    return SDK_IMAGE_BASE_ERR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGE(vrel::kWrongInputFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  gl_processState.store(SDK_SUCCESS, std::memory_order_relaxed);
  // Cleared per call, so a cancel raised before this point has no effect, while a later one stops
  // the faces not yet started.
  gl_processCancel.store(0, std::memory_order_relaxed);
  sFaceVRELGalleryInParam* in = param->inParam;
  if (in == nullptr) {
    TESK_LOGE(vrel::kNullInParamFormat, paramPointer);
    gl_processState.store(SDK_INVALID_ARGUMENT_ERR, std::memory_order_relaxed);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  logPhotograph(photograph, in);

  if (in->faceNum < 1 || in->faces == nullptr) {
    gl_processState.store(SDK_SUCCESS, std::memory_order_relaxed);
    initGalleryParam(param, 0);
    TESK_LOGI(vrel::kNoFaceFormat, in->faceNum, static_cast<void*>(in->faces));
    return SDK_SUCCESS;
  }
  // Tested before faceInfoReady, so while this mark is set nothing runs, even if stage one is
  // marked as not done.
  if (in->allFaceProcessed != 0) {
    gl_processState.store(SDK_SUCCESS, std::memory_order_relaxed);
    TESK_LOGI(vrel::kAllDoneFormat, in->allFaceProcessed);
    return SDK_SUCCESS;
  }
  // The unsigned cast lets one comparison refuse negatives too: -1 becomes 4294967295, while 0 and
  // 1 pass.
  if (static_cast<uint32_t>(in->cameraMode) >= 2) {
    TESK_LOGE(vrel::kUnsupportedCameraModeFormat, in->cameraMode);
    return SDK_PROCESS_ERROR;
  }
  if (!isRightAngle(in->orientation)) {
    TESK_LOGE(vrel::kWrongOrientationFormat, in->orientation);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  // A resumed photograph must name the results record its stage one made.
  if (in->faceInfoReady != 0 &&
      (param->outParam == nullptr || param->outParam != gl_outGalleryParam)) {
    TESK_LOGE(vrel::kResultsMismatchFormat, static_cast<void*>(param->outParam),
              static_cast<void*>(gl_outGalleryParam));
    return SDK_INVALID_ARGUMENT_ERR;
  }

  // Set on every call, resumed ones included, because the processing record is shared by the whole
  // process and may hold another photograph's values.
  gl_procParam[0].cameraMode = in->cameraMode;
  gl_procParam[0].scale = in->scale;
  tesk::Utils::getInstance().startProcessTime();
  if (in->faceInfoReady == 0) {
    const int status = runStageOne(photograph, param);
    if (status != SDK_SUCCESS) return status;
  } else {
    param->outParam->processCanceled = 0;
  }
  runStageTwo(photograph, param);
  return SDK_SUCCESS;
}

// Narrows the faces in two passes: the first filter's list in mSubFaceInfo is graded for blur,
// then the second filter's list in mFaceInfo gets the masks and the results record. A failed step
// returns before faceInfoReady is set, so the next call runs the whole stage again.
int VRELFaceGallery::runStageOne(Image* photograph, sFaceVRELGalleryParam* param) {
  sFaceVRELGalleryInParam* in = param->inParam;
  const int width = static_cast<int>(photograph->width);
  const int height = static_cast<int>(photograph->height);

  filter_face_info_gallery(photograph, in, &mSubFaceInfo, kFirstFilterLimit, kCanvasSize);
  TESK_LOGI(vrel::kAfterFirstFilterFormat, mSubFaceInfo.faceNum);
  adjust_box(&mSubFaceInfo, width, height, true);

  tesk::Utils::getInstance().startProcessTime();
  int status = mBlurDetect->process(photograph, &mSubFaceInfo, in->cameraMode, in->exposureTime);
  tesk::Utils::getInstance().endProcessTime(vrel::kBlurDetectStage);
  gl_processState.store(status, std::memory_order_relaxed);
  if (status != SDK_SUCCESS) {
    releaseFaceInfoMemory();
    TESK_LOGE(vrel::kBlurDetectFailedFormat, statusToStringSafe(status));
    return status;
  }

  filter_face_info_blur_level_gallery(&mSubFaceInfo, &mFaceInfo, width, height, kMaxRestoredFaces,
                                      in->exposureTime, in->cameraMode, in->zoomValue);
  TESK_LOGD(vrel::kAfterBlurFilterFormat, mFaceInfo.faceNum);

  tesk::Utils::getInstance().startProcessTime();
  // Needs the final list, since a mask depends on overlap among the faces that were kept; with no
  // face left it succeeds at once.
  status = getSegmentMask(photograph, &mFaceInfo);
  tesk::Utils::getInstance().endProcessTime(vrel::kSegmentStage);
  gl_processState.store(status, std::memory_order_relaxed);
  if (status != SDK_SUCCESS) {
    releaseFaceInfoMemory();
    TESK_LOGE(vrel::kSegmentFailedFormat, statusToStringSafe(status));
    return status;
  }

  // Every photograph gets a fresh results record of the library's own.
  initGalleryParam(param, mFaceInfo.faceNum);
  sFaceVRELGalleryOutParam* record = param->outParam;
  // A null face array is an error only when there are faces to hold. The host's pointer is cleared
  // so that it does not keep naming the released record.
  if (record == nullptr || (mFaceInfo.faceNum > 0 && record->faces == nullptr)) {
    releaseGalleryOutParam(record);
    param->outParam = nullptr;
    releaseFaceInfoMemory();
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  // A fresh record holds no patch yet: restoring starts at its first face.
  in->processedFaceNum = 0;
  in->allFaceProcessed = 0;
  record->faceNum = mFaceInfo.faceNum;
  record->scale = in->scale;
  record->cameraMode = in->cameraMode;
  setGalleryParam(param, &mFaceInfo);
  record->processCanceled = 0;
  // Set last: from here on a later call skips stage one and relies on the record being filled.
  in->faceInfoReady = 1;
  return SDK_SUCCESS;
}

// Resumes at processedFaceNum. With five faces and a cancel raised while face 2 is being restored,
// face 2 still completes, processedFaceNum becomes 3 and the loop ends; the next call starts at
// face 3. A face that fails leaves the count on itself, so it is tried again.
void VRELFaceGallery::runStageTwo(Image* photograph, sFaceVRELGalleryParam* param) {
  sFaceVRELGalleryInParam* in = param->inParam;
  sFaceVRELGalleryOutParam* record = param->outParam;
  initProcParamMem();
  int i = in->processedFaceNum;
  // A host count that is negative or above faceNum restores nothing, and the photograph then ends
  // as suspended.
  while (i >= 0 && i < record->faceNum && !cancelRequested()) {
    tesk::Utils::getInstance().startProcessTime();
    if (restoreFace(photograph, param, i) != SDK_SUCCESS) break;
    tesk::Utils::getInstance().endProcessTime(vrel::kFaceStage);
    // The mark goes on the host record the face came from.
    in->faces[record->faces[i].id].processed = 1;
    ++i;
    in->processedFaceNum = i;
  }
  // A cancel leaves the state at success, so the count is what tells a suspended photograph from a
  // finished one. With no face selected, 0 equals 0 and the photograph counts as done.
  if (gl_processState.load(std::memory_order_relaxed) == SDK_SUCCESS &&
      in->processedFaceNum == record->faceNum) {
    in->allFaceProcessed = 1;
    TESK_LOGI(vrel::kProcessExitFormat, in->processedFaceNum);
  } else {
    in->allFaceProcessed = 0;
    TESK_LOGI(vrel::kProcessSuspendFormat, in->processedFaceNum);
  }
  // Independent of the outcome above: a cancel that arrives during the last face leaves the
  // photograph both fully processed and marked cancelled.
  if (cancelRequested()) record->processCanceled = 1;
  releaseProcParamMem();
}

// Box adjustment, crop, network and post-processing of result face i. Each
// step's status goes to the process state; the first failure ends the face.
int VRELFaceGallery::restoreFace(Image* photograph, sFaceVRELGalleryParam* param, int i) {
  sFaceVRELGalleryInParam* in = param->inParam;
  sFaceVRELGalleryOutParam* record = param->outParam;
  // Position i counts result faces, while id is the same face's index in the host's list; the two
  // can differ once selection drops faces. With id 2 in record->faces[1], face 1 reads
  // in->faces[2].
  const int k = record->faces[i].id;
  sFaceVRELGalleryInFace& host = in->faces[k];
  sFaceVRELFaceRect cropBox{0, 0, 0, 0};
  sFaceVRELFaceRect pasteBox{0, 0, 0, 0};
  adjust_box(&host.rect, &cropBox, &pasteBox, in->orientation, host.landmarks, host.landmarks,
             host.landmarkNum, host.yaw, host.roll, host.pitch, static_cast<int>(photograph->width),
             static_cast<int>(photograph->height), true);

  int status = vrelModelPre(photograph, i, k, param, &cropBox, &pasteBox, 0);
  gl_processState.store(status, std::memory_order_relaxed);
  if (status != SDK_SUCCESS) {
    TESK_LOGD(vrel::kModelPreFailedFormat, i, status);
    return status;
  }
  status = vrelModelInfer(i, 0);
  gl_processState.store(status, std::memory_order_relaxed);
  if (status != SDK_SUCCESS) {
    TESK_LOGD(vrel::kModelInferFailedFormat, i, status);
    return status;
  }
  status = vrelModelPost(photograph->format, i, 0, param, &cropBox, &pasteBox, 0);
  gl_processState.store(status, std::memory_order_relaxed);
  if (status != SDK_SUCCESS) {
    TESK_LOGD(vrel::kModelPostFailedFormat, i, status);
    return status;
  }
  // Reached only when all three steps succeeded, so a failed face leaves these record fields as
  // they were.
  record->scale = gl_procParam[0].scale;
  record->faces[i].isWarp = gl_procParam[0].isWarp;
  record->faces[i].channel = photograph->format == kHostRgbaFormat ? 4 : 3;
  return SDK_SUCCESS;
}
