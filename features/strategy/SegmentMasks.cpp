// Stage one's face masks: only a face whose paste box overlaps another's gets
// one, so that its paste does not cover the neighbour.
#include <algorithm>

#include "SdkStatus.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

// Two paste boxes overlap when they share more than an edge (32-bit
// arithmetic as the boxes are).
bool pasteBoxesOverlap(const sFaceVRELFaceRect& a, const sFaceVRELFaceRect& b) {
  return std::max(a.y + a.h, b.y + b.h) - std::min(a.y, b.y) < a.h + b.h &&
         std::max(a.x + a.w, b.x + b.w) - std::min(a.x, b.x) < a.w + b.w;
}

}  // namespace

// A face that overlaps no other face is pasted without a mask; the masks of
// overlapping faces need the segmentation network's per-face run.
int VRELFaceGallery::getSegmentMask(Image* /*photograph*/, sFaceInfo* list) {
  if (list == nullptr || list->faceNum < 1) return SDK_SUCCESS;
  for (int i = 0; i < list->faceNum; ++i) {
    sSingleFaceInfo& face = list->faces[i];
    for (int j = 0; j < list->faceNum; ++j) {
      if (j != i && pasteBoxesOverlap(face.pasteBox, list->faces[j].pasteBox)) {
        return SDK_ERR_UNSUPPORT;
      }
    }
    face.hasMask = 0;
  }
  return SDK_SUCCESS;
}
