// Model preparation of one face: the processing record's fields and the
// upright crop into the network input. Refused with SDK_ERR_UNSUPPORT until
// the crop is in place, so a face is never reported as restored.
#include "SdkStatus.h"
#include "features/strategy/VRELFaceGallery.h"

int VRELFaceGallery::vrelModelPre(Image* /*photograph*/, int /*faceIdx*/, int /*hostIdx*/,
                                  sFaceVRELGalleryParam* /*param*/, sFaceVRELFaceRect* /*cropBox*/,
                                  sFaceVRELFaceRect* /*pasteBox*/, int /*threadId*/) {
  return SDK_ERR_UNSUPPORT;
}
