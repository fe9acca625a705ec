// Steps of stage two and of the paste whose per-face work is not in place
// yet. They refuse with SDK_ERR_UNSUPPORT, so a face is never reported as
// restored or pasted without having been.
#include "SdkStatus.h"
#include "features/strategy/PasteFace.h"
#include "features/strategy/VRELFaceGallery.h"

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
