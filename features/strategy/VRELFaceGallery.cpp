// The handle's life cycle: construction, init of the loader and the three
// networks, and the release of everything it holds.
#include "features/strategy/VRELFaceGallery.h"

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/FaceSelection.h"
#include "common/utils/TracedObjects.h"
#include "common/znet/ZNETLoad.h"
#include "features/GalleryTexts.h"
#include "features/blurdetect/BlurDetect.h"
#include "features/faceseg/FaceSeg.h"
#include "features/gfpgan/GFPGAN.h"

namespace {

// Only nulls the pointers and frees nothing, so the list must have been released before. It covers
// every slot of the array, not just the first faceNum.
void clearFaceBuffers(sFaceInfo& list) {
  for (sSingleFaceInfo& face : list.faces) {
    face.landmarks = nullptr;
    face.landmarksCopy = nullptr;
    face.occlusionFlags = nullptr;
  }
}

}  // namespace

VRELFaceGallery::VRELFaceGallery()
    : znetLoad(nullptr), mBlurDetect(nullptr), mGFPGAN(nullptr), mFaceSeg(nullptr),
      mSpare(nullptr), mInitialised(false) {
  vrel::selection::startList(&mFaceInfo, 0, 0);
  vrel::selection::startList(&mSubFaceInfo, 0, 0);
}

VRELFaceGallery::~VRELFaceGallery() { releaseMemory(); }

const char* VRELFaceGallery::getVersion() { return kVrelFaceVersion; }

// Builds the loader first because the blur and segmentation networks take it. A network that fails
// releases everything built so far; a loader that fails stays allocated until the next init() or
// the handle's release frees it.
int VRELFaceGallery::init() {
  if (znetLoad != nullptr || mBlurDetect != nullptr || mGFPGAN != nullptr ||
      mFaceSeg != nullptr) {
    releaseMemory();
  }
  // Must follow the release above, which reads this flag to decide whether the current results
  // record goes too.
  mInitialised = false;
  znetLoad = new ZNET::ZNETLoad();
  if (!znetLoad->GetInitState()) {
    TESK_LOGE(vrel::kLoaderMissing);
    return SDK_INIT_ERROR;
  }
  TESK_LOGI(vrel::kVersionFormat, kVrelFaceVersion);

  vrel::selection::startList(&mFaceInfo, 0, 0);
  vrel::selection::startList(&mSubFaceInfo, 0, 0);
  clearFaceBuffers(mFaceInfo);
  clearFaceBuffers(mSubFaceInfo);

  mBlurDetect = new BlurDetect();
  // Registered before its init(), so that a failed init still leaves releaseMemory a registered
  // object to delete.
  vrel::registerTraced(mBlurDetect, VREL_TRACE_SITE);
  int status = mBlurDetect->init(znetLoad);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(vrel::kBlurDetectInitFailedFormat, statusToStringSafe(status));
    releaseMemory();
    return SDK_INIT_ERROR;
  }

  mFaceSeg = new FaceSeg();
  vrel::registerTraced(mFaceSeg, VREL_TRACE_SITE);
  status = mFaceSeg->init(znetLoad);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(vrel::kFaceSegInitFailedFormat, statusToStringSafe(status));
    releaseMemory();
    return SDK_INIT_ERROR;
  }

  mGFPGAN = new GFPGAN();
  vrel::registerTraced(mGFPGAN, VREL_TRACE_SITE);
  status = mGFPGAN->init();
  if (status != SDK_SUCCESS) {
    TESK_LOGE(vrel::kGfpganInitFailedFormat, statusToStringSafe(status));
    releaseMemory();
    return SDK_INIT_ERROR;
  }
  // Set only once all three networks are ready; until then releaseMemory leaves gl_outGalleryParam
  // alone.
  mInitialised = true;
  return SDK_SUCCESS;
}

// Also runs on a half-built handle: networks that were not created are null and skip their
// uninit(). Each network is shut down before its object is deleted, and all of them before the
// loader.
void VRELFaceGallery::releaseMemory() {
  // A handle whose init did not complete has processed nothing: the current
  // results record, if any, belongs to another handle's photograph.
  if (mInitialised) releaseGalleryOutParam(gl_outGalleryParam);
  TESK_LOGI(vrel::kReleasedGalleryParam);
  releaseFaceInfoMemory();
  TESK_LOGI(vrel::kReleasedFaceInfo);

  if (mBlurDetect != nullptr) mBlurDetect->uninit();
  vrel::deleteTraced(mBlurDetect, VREL_TRACE_SITE);
  if (mFaceSeg != nullptr) mFaceSeg->uninit();
  vrel::deleteTraced(mFaceSeg, VREL_TRACE_SITE);
  if (mGFPGAN != nullptr) mGFPGAN->uninit();
  vrel::deleteTraced(mGFPGAN, VREL_TRACE_SITE);
  // Every runtime object is gone now; the loader closes the runtime.
  delete znetLoad;
  znetLoad = nullptr;
  vrel::freeTraced(mSpare, VREL_TRACE_SITE);
}

void VRELFaceGallery::uninit() { releaseMemory(); }

// Stage one also calls this when a step fails, which drops that photograph's faces but keeps the
// networks loaded for the next call.
void VRELFaceGallery::releaseFaceInfoMemory() {
  vrel::selection::releaseList(&mFaceInfo);
  vrel::selection::releaseList(&mSubFaceInfo);
}
