// Crop and paste boxes of the faces, from their five points, angles and the
// photograph's size.
//
// The paste box is the face proper (blur grade, mask, paste); the crop box is
// what the restoration network sees: the paste box itself, or for a face
// rolled by 15 degrees or more a square of 1.6 times the paste box's longer
// side around its centre. Both are computed with the face upright and given
// in the coordinates of the photograph as stored, with even coordinates and
// sizes where the photograph allows, lying inside the photograph.
#pragma once

#include "common/utils/FaceList.h"
#include "common/utils/GalleryHostRecords.h"

// Core form: the boxes of one face (faceRect is not read). With fivePoints
// set, point i (eyes, nose tip, mouth corners) is pointsX[2i], pointsY[2i+1]
// of interleaved lists; otherwise pointsX and pointsY are dense landmark
// arrays of landmarkNum points. Orientation 0, 90, 180 or 270 is the
// clockwise turn that makes the face upright; width and height are the
// stored photograph's. Any other orientation leaves both boxes as they were
// but for the last pass (even values, inside the photograph); at one of the
// four, missing points give both the smallest box at the origin.
void adjust_box(sFaceVRELFaceRect* faceRect, sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox,
                int orientation, int* pointsX, int* pointsY, int landmarkNum, float yaw, float roll,
                float pitch, int width, int height, bool fivePoints);
// List form: the boxes of every face of a list, each reported at DEBUG.
void adjust_box(sFaceInfo* list, int width, int height, bool fivePoints);
// Host form: the boxes of every host face of an in-param into cropBoxes[i]
// and pasteBoxes[i] (one element per host face), each reported at DEBUG.
void adjust_box(sFaceVRELGalleryInParam* inParam, sFaceVRELFaceRect* cropBoxes,
                sFaceVRELFaceRect* pasteBoxes, int width, int height, bool fivePoints);
