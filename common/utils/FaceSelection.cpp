// Stage one's face selection. Each filter starts its list afresh with the
// photograph's orientation and ISO; the per-face selection rules append the
// faces they keep. Until those rules are in place no face is kept, so stage
// one hands stage two an empty list.
#include "common/utils/GalleryHostRecords.h"
#include "common/utils/FaceSelection.h"

namespace {

void startList(sFaceInfo* list, int orientation, int iso) {
  list->faceNum = 0;
  list->orientation = orientation;
  list->iso = iso;
}

}  // namespace

void filter_face_info_gallery(Image* /*photograph*/, sFaceVRELGalleryInParam* inParam,
                              sFaceInfo* list, int /*unusedLimit*/, int /*unusedCanvas*/) {
  if (inParam == nullptr || list == nullptr) return;
  startList(list, inParam->orientation, inParam->iso);
}

void filter_face_info_blur_level_gallery(sFaceInfo* subList, sFaceInfo* list, int /*width*/,
                                         int /*height*/, int /*maxFaces*/, float /*exposureTime*/,
                                         int /*cameraMode*/, float /*zoomValue*/) {
  if (subList == nullptr || list == nullptr) return;
  startList(list, subList->orientation, subList->iso);
}
