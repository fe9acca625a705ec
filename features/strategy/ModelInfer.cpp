// The restoration network's run on one face's pre-blurred crop. Refused with
// SDK_ERR_UNSUPPORT until the run is in place.
#include "SdkStatus.h"
#include "features/strategy/VRELFaceGallery.h"

int VRELFaceGallery::vrelModelInfer(int /*faceIdx*/, int /*threadId*/) { return SDK_ERR_UNSUPPORT; }
