// The exported entries: bypass and argument checks around the handle's
// driver and paste, the camera-mode-1 half-size copy, set-param and the
// handle's creation and destruction.
#include "features/harnVrelFaceGallery.h"

#include <unistd.h>

#include <cstdint>

#include "ALGOGalloc.h"
#include "AutoTimeCalculater.h"
#include "LogPrintf.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"
#include "features/PlaneRows.h"
#include "common/utils/VrelFaceUtil.h"
#include "features/GalleryConfig.h"
#include "features/GalleryProperties.h"
#include "features/GalleryTexts.h"
#include "features/HalfSizePhotograph.h"
#include "features/strategy/PasteTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

constexpr useconds_t kSetParamPauseUs = 100000;  // every set-param call pauses its caller

// Calls uninit while the object is still whole, then deletes it through the traced delete that
// pairs with registerTraced in vrelFaceInitGallery. The pointer must not be null, since uninit is
// called on it unchecked. A failed init and vrelUninitGallery both end here.
void destroyHandle(VRELFaceGallery*& gallery) {
  gallery->uninit();
  vrel::deleteTraced(gallery, VREL_TRACE_SITE);
}

// Writes the input photograph into the output: in camera mode 1 a copy of the
// input's rows, row by row at each image's own stride, refused (769, nothing
// written) when the output is narrower or shorter than the input or its plane
// cannot hold the rows; a resize otherwise, refused (769, nothing written) when
// either image's plane cannot hold that image's own rows.
int fillOutput(const Image* input, Image* output, int cameraMode) {
  const ImagePlane& in = input->plane[0];
  ImagePlane& out = output->plane[0];
  // Any non-zero mode takes the copy, not just 1; only mode 0 resizes.
  if (cameraMode != 0) {
    // Widened before the multiplication so that the byte count cannot wrap: a width of 1073741824
    // times 4 would be 0 in 32 bits. A 1000-pixel row gives 4000 bytes, whatever the stride.
    const uint64_t rowBytes = static_cast<uint64_t>(input->width) * 4u;
    const uint64_t rows = input->height;
    // An empty input is refused here too, because rowBytes or rows is then 0. The INT32_MAX limits
    // guard the narrowing casts in the copyRows call below; for rowBytes the limit means a width
    // of at most 536870911.
    const bool fits = rowBytes >= 1 && rows >= 1 && output->width >= input->width &&
                      output->height >= input->height && rowBytes <= INT32_MAX &&
                      rows <= INT32_MAX && in.stride <= INT32_MAX && out.stride <= INT32_MAX &&
                      vrel::holdsRows(in, rowBytes, rows) && vrel::holdsRows(out, rowBytes, rows);
    if (!fits) {
      TESK_LOGE(vrel::paste::kCopyRefusedFormat, static_cast<int>(input->width),
                static_cast<int>(input->height), static_cast<int>(in.stride),
                static_cast<int>(in.planeSize), static_cast<int>(output->width),
                static_cast<int>(output->height), static_cast<int>(out.stride),
                static_cast<int>(out.planeSize));
      return SDK_INVALID_ARGUMENT_ERR;
    }
    // The extent comes from the input alone, so a larger output keeps its old bytes to the right
    // of and below the copied rectangle.
    vrel::kernels::copyRows(in.data, out.data, static_cast<int>(rowBytes),
                            static_cast<int>(rows), static_cast<int>(in.stride),
                            static_cast<int>(out.stride));
    return SDK_SUCCESS;
  }
  // The resize reads the input's and writes the output's every row at each
  // plane's own stride, so both planes must hold them.
  if (!vrel::holdsOwnRgbaRows(*input) || !vrel::holdsOwnRgbaRows(*output)) {
    TESK_LOGE(vrel::paste::kResizeRefusedFormat, static_cast<int>(input->width),
              static_cast<int>(input->height), static_cast<int>(in.stride),
              static_cast<int>(in.planeSize), static_cast<int>(output->width),
              static_cast<int>(output->height), static_cast<int>(out.stride),
              static_cast<int>(out.planeSize));
    return SDK_INVALID_ARGUMENT_ERR;
  }
  vrel::kernels::resizeRgbaBilinear(in.data, out.data, static_cast<int>(input->width),
                                    static_cast<int>(input->height), static_cast<int>(output->width),
                                    static_cast<int>(output->height), static_cast<int>(in.stride),
                                    static_cast<int>(out.stride));
  return SDK_SUCCESS;
}

}  // namespace

int vrelGetBypassPropertyGallery() { return vrel::readPropertyNumber(tesk::kBypassProperty); }

int vrelGetLogLevelGallery() { return vrel::logLevelFromProperty(); }

// The mask lasts until the next vrelFaceInitGallery call that is not bypassed, which sets the
// status again from the property, even when the handle already exists.
void vrelSetLogStatusGallery(int mask) { tesk::LogPrintf::setLogStatus(mask); }

const char* vrelStatusToStringInfoGallery(int status) { return statusToString(status); }

extern "C" {

const char* vrelGetVersionGallery() { return kVrelFaceVersion; }

long vrelGetVersionGalleryLong() { return kVrelFaceVersionNumber; }

// The caller must set *handle to null before the first call, because any other value is taken for
// a live handle and answered with success. *handle is written only after a successful init, so
// after a failure it is still null and the call can be repeated. A bypassed call also reports
// success but creates nothing.
int vrelFaceInitGallery(void** handle) {
  tesk::AutoTimeCalculater timer(vrel::kInitTimerName, 0);
  tesk::AlgorithmMemory::memTraceInit(0);
  if (vrel::bypassed()) {
    TESK_LOGE(vrel::kInitBypassed);
    return SDK_SUCCESS;
  }
  tesk::LogPrintf::setLogStatus(vrel::logLevelFromProperty());
  if (handle == nullptr) {
    TESK_LOGE(vrel::kNullHandleAddress);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (*handle != nullptr) {
    TESK_LOGD(vrel::kAlreadyInitialized);
    return SDK_SUCCESS;
  }
  auto* gallery = new VRELFaceGallery();
  vrel::registerTraced(gallery, VREL_TRACE_SITE);
  if (gallery->init() != SDK_SUCCESS) {
    TESK_LOGE(vrel::kInitFailed);
    destroyHandle(gallery);
    return SDK_INIT_ERROR;
  }
  *handle = gallery;
  return SDK_SUCCESS;
}

// The order of the checks decides the status when several arguments are bad: a null param together
// with a null handle gives SDK_INVALID_ARGUMENT_ERR, not SDK_PROCESS_ERROR. A bypassed call
// succeeds before any argument is looked at.
int vrelFaceProcessGallery(void* handle, Image* photograph, void* param) {
  tesk::AutoTimeCalculater timer(vrel::kProcessTimerName, 2);
  if (vrel::bypassed()) {
    TESK_LOGI(vrel::kProcessBypassed);
    return SDK_SUCCESS;
  }
  if (param == nullptr) {
    TESK_LOGD(vrel::kNullInOutParamFormat, param);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (photograph == nullptr) {
    TESK_LOGD(vrel::kNullInputImageFormat, static_cast<void*>(photograph));
    return SDK_IMAGE_BASE_ERR;
  }
  if (handle == nullptr) {
    TESK_LOGE(vrel::kNullProcessHandle);
    return SDK_PROCESS_ERROR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGE(vrel::kWrongInputFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  // The cast is unchecked, so param must point to an sFaceVRELGalleryParam. A null inParam is no
  // error at this point: the photograph is then passed on at full size.
  auto* galleryParam = static_cast<sFaceVRELGalleryParam*>(param);
  Image* half = nullptr;
  if (galleryParam->inParam != nullptr && galleryParam->inParam->cameraMode == 1) {
    const int status = vrel::prepareHalfSizePhotograph(photograph, galleryParam->inParam, &half);
    if (status != SDK_SUCCESS) {
      TESK_LOGE(vrel::kHalfSizeCopyFailedFormat, statusToStringSafe(status));
      return status;
    }
  }
  auto* gallery = static_cast<VRELFaceGallery*>(handle);
  // The driver works on the half-size copy when one was made. That copy belongs to this call and
  // is released right after the run, whether the run succeeded or not, so nothing may keep a
  // pointer into it.
  const int status = gallery->processGallery(half != nullptr ? half : photograph, param);
  if (half != nullptr) releaseImageData(half);
  if (status != SDK_SUCCESS) TESK_LOGE(vrel::kProcessFailedFormat, statusToStringSafe(status));
  return status;
}

int vrelPasteImageGallery(void* handle, Image* input, Image* output, void* outParam) {
  tesk::AutoTimeCalculater timer(vrel::kPasteTimerName, 2);
  if (vrel::bypassed()) {
    TESK_LOGI(vrel::kPasteBypassed);
    return SDK_SUCCESS;
  }
  if (outParam == nullptr) {
    TESK_LOGD(vrel::kNullInOutParamFormat, outParam);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (input == nullptr) {
    TESK_LOGD(vrel::kNullInputImageFormat, static_cast<void*>(input));
    return SDK_IMAGE_BASE_ERR;
  }
  if (output == nullptr) {
    TESK_LOGD(vrel::kNullOutputImageFormat, static_cast<void*>(output));
    return SDK_IMAGE_BASE_ERR;
  }
  if (input->format != kHostRgbaFormat || output->format != kHostRgbaFormat) {
    TESK_LOGE(vrel::kWrongPasteFormatFormat, input->format, output->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  const auto* record = static_cast<const sFaceVRELGalleryOutParam*>(outParam);
  // The label is chosen by comparing addresses, so when input and output are the same Image both
  // lines are logged as the input.
  for (const Image* image : {input, output}) {
    const ImagePlane& p0 = image->plane[0];
    TESK_LOGI(image == input ? vrel::kPasteInImageFormat : vrel::kPasteOutImageFormat,
              static_cast<void*>(p0.data), image->width, image->height, p0.stride, p0.scanline,
              p0.planeSize, image->plane[1].planeSize, image->format);
  }
  TESK_LOGI(vrel::kPasteOutParamFormat, record->faceNum, static_cast<double>(record->scale),
            record->FaceIndexPasted, record->allFacePasted, record->cameraMode,
            static_cast<void*>(record->faces));
  // The photograph has to be in the output first, since pasteGallery gets only the output and the
  // record, not the input. The handle is checked after this step, so a call with a null handle
  // returns SDK_PROCESS_ERROR but leaves the output filled with the plain photograph.
  const int filled = fillOutput(input, output, record->cameraMode);
  if (filled != SDK_SUCCESS) return filled;
  if (handle == nullptr) {
    TESK_LOGE(vrel::kPasteNullHandle);
    return SDK_PROCESS_ERROR;
  }
  const int status = static_cast<VRELFaceGallery*>(handle)->pasteGallery(output, outParam);
  if (status != SDK_SUCCESS) TESK_LOGE(vrel::kPasteFailedFormat, statusToStringSafe(status));
  return status;
}

// The handle is ignored, so the value is not tied to one gallery and the call works with a null
// handle too.
int vrelSetParamGallery(void* /*handle*/, void* value, void* configId) {
  if (vrel::bypassed()) {
    TESK_LOGI(vrel::kSetParamBypassed);
    return SDK_SUCCESS;
  }
  const int status = setParams(value, configId);
  // The 0.1 second pause follows a failed setParams as well; only a bypassed call returns without
  // it.
  usleep(kSetParamPauseUs);
  return status;
}

// Drops what earlier runs left behind but keeps the gallery object, so the handle stays valid and
// still has to go through vrelUninitGallery.
int vrelReleaseMemoryGallery(void* handle) {
  if (vrel::bypassed()) {
    TESK_LOGI(vrel::kReleaseMemoryBypassed);
    return SDK_SUCCESS;
  }
  if (handle == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  releaseGalleryParam(nullptr);
  static_cast<VRELFaceGallery*>(handle)->releaseFaceInfoMemory();
  vrel::forgetHalvedFaces();
  return SDK_SUCCESS;
}

// The handle comes by value, so the caller's own pointer still holds the old address afterwards.
// The caller must reset it to null, or a later vrelFaceInitGallery would report success without
// creating a gallery.
int vrelUninitGallery(void* handle) {
  if (vrel::bypassed()) {
    TESK_LOGI(vrel::kUninitBypassed);
    return SDK_SUCCESS;
  }
  if (handle != nullptr) {
    auto* gallery = static_cast<VRELFaceGallery*>(handle);
    destroyHandle(gallery);
    vrel::forgetHalvedFaces();
  }
  // Runs after the gallery is destroyed, so that its traced memory is already given back when the
  // check is made. A null handle skips the destruction but still reaches this check and returns
  // success.
  tesk::AlgorithmMemory::memFinalCheck();
  return SDK_SUCCESS;
}

}  // extern "C"
