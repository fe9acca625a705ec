// Post-processing of one restored face into its RGBA patch. Refused with
// SDK_ERR_UNSUPPORT until it is in place.
#include "SdkStatus.h"
#include "features/strategy/VRELFaceGallery.h"

int VRELFaceGallery::vrelModelPost(int /*format*/, int /*faceIdx*/, int /*unused*/,
                                   sFaceVRELGalleryParam* /*param*/, sFaceVRELFaceRect* /*cropBox*/,
                                   sFaceVRELFaceRect* /*pasteBox*/, int /*threadId*/) {
  return SDK_ERR_UNSUPPORT;
}
