// Crop and paste boxes of the faces, from their five points, angles and the
// photograph's size.
#pragma once

#include "common/utils/FaceList.h"

// Core form: the boxes of one face (faceRect is not read).
void adjust_box(sFaceVRELFaceRect* faceRect, sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox,
                int orientation, int* pointsX, int* pointsY, int landmarkNum, float yaw, float roll,
                float pitch, int width, int height, bool fivePoints);
// List form: the boxes of every face of a list.
void adjust_box(sFaceInfo* list, int width, int height, bool fivePoints);
