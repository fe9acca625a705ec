// Steps of the pipeline whose per-face work is not in place yet. Each keeps
// the behaviour its callers rely on for an empty face list and refuses real
// work with SDK_ERR_UNSUPPORT, so a face is never reported as restored or
// masked without having been.
#include "SdkStatus.h"
#include "features/strategy/PasteFace.h"
#include "features/strategy/VRELFaceGallery.h"

int VRELFaceGallery::getSegmentMask(Image* /*photograph*/, sFaceInfo* list) {
  if (list == nullptr || list->faceNum < 1) return SDK_SUCCESS;
  return SDK_ERR_UNSUPPORT;
}

int VRELFaceGallery::vrelModelPre(Image* /*photograph*/, int /*faceIdx*/, int /*hostIdx*/,
                                  sFaceVRELGalleryParam* /*param*/, sFaceVRELFaceRect* /*cropBox*/,
                                  sFaceVRELFaceRect* /*pasteBox*/, int /*threadId*/) {
  return SDK_ERR_UNSUPPORT;
}

int VRELFaceGallery::vrelModelInfer(int /*faceIdx*/, int /*threadId*/) { return SDK_ERR_UNSUPPORT; }

int VRELFaceGallery::vrelModelPost(int /*format*/, int /*faceIdx*/, int /*unused*/,
                                   sFaceVRELGalleryParam* /*param*/, sFaceVRELFaceRect* /*cropBox*/,
                                   sFaceVRELFaceRect* /*pasteBox*/, int /*threadId*/) {
  return SDK_ERR_UNSUPPORT;
}

int pasteFaceRoi_rgba(Image* /*image*/, int /*faceIdx*/, sFaceVRELGalleryOutParam* /*record*/,
                      int /*unused*/) {
  return SDK_ERR_UNSUPPORT;
}
