// Stage one's face masks: only a face whose paste box overlaps another's gets
// one, so that its paste does not cover the neighbour. The segmentation run
// that makes such a mask is not in place yet; until it is, every face is
// pasted without a mask, as a face that overlaps no other is.
#include "SdkStatus.h"
#include "features/strategy/VRELFaceGallery.h"

int VRELFaceGallery::getSegmentMask(Image* /*photograph*/, sFaceInfo* list) {
  if (list == nullptr || list->faceNum < 1) return SDK_SUCCESS;
  for (int i = 0; i < list->faceNum && i < kMaxFaceNum; ++i) list->faces[i].hasMask = 0;
  return SDK_SUCCESS;
}
