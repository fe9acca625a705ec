// Crop and paste boxes. The box rules derive both boxes from the face's five
// points, angles and the photograph's size; until they are in place a face's
// boxes are left empty (zero), which no later stage accepts.

#include "common/utils/BoxAdjustment.h"

void adjust_box(sFaceVRELFaceRect* /*faceRect*/, sFaceVRELFaceRect* cropBox,
                sFaceVRELFaceRect* pasteBox, int /*orientation*/, int* /*pointsX*/,
                int* /*pointsY*/, int /*landmarkNum*/, float /*yaw*/, float /*roll*/,
                float /*pitch*/, int /*width*/, int /*height*/, bool /*fivePoints*/) {
  if (cropBox != nullptr) *cropBox = sFaceVRELFaceRect{0, 0, 0, 0};
  if (pasteBox != nullptr) *pasteBox = sFaceVRELFaceRect{0, 0, 0, 0};
}

void adjust_box(sFaceInfo* list, int width, int height, bool fivePoints) {
  if (list == nullptr) return;
  for (int i = 0; i < list->faceNum; ++i) {
    sSingleFaceInfo& face = list->faces[i];
    adjust_box(&face.rect, &face.cropBox, &face.pasteBox, list->orientation, face.landmarks,
               face.landmarksCopy, face.landmarkNum, face.yaw, face.roll, face.pitch, width,
               height, fivePoints);
  }
}
