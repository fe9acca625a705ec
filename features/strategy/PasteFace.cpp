// The paste of one face's patch into the output photograph. Refused with
// SDK_ERR_UNSUPPORT until it is in place, so no face is marked pasted.
#include "SdkStatus.h"
#include "features/strategy/PasteFace.h"

int pasteFaceRoi_rgba(Image* /*image*/, int /*faceIdx*/, sFaceVRELGalleryOutParam* /*record*/,
                      int /*unused*/) {
  return SDK_ERR_UNSUPPORT;
}
