// Face utilities of the pipeline: image buffers for the half-size copy, and
// the stage-one face selection and box adjustment that the driver calls.
#pragma once

#include "ImageDefine.h"
#include "common/utils/FaceList.h"

struct sFaceVRELGalleryInParam;

// Lays out `image` over a fresh zero-filled traced buffer of stride x scanline
// bytes ((stride x scanline x 3) / 2 for format 5). 0; 769 for a null image, a
// size below 1 or a buffer beyond the platform's sizes; 1039 when the buffer
// cannot be allocated (the record is then left untouched).
int prepareImageData(Image* image, ImageFormatType format, int width, int height, int stride,
                     int scanline);
// Frees plane 0's buffer and then the record itself, both traced.
void releaseImageData(Image* image);

// Stage one: the faces of fitting size, pose and occlusion from the host's
// records into `list` (the last two arguments are not read).
void filter_face_info_gallery(Image* photograph, sFaceVRELGalleryInParam* inParam, sFaceInfo* list,
                              int unusedLimit, int unusedCanvas);
// Stage one: the faces to restore, by light and size, from `subList` into
// `list`, at most maxFaces of them.
void filter_face_info_blur_level_gallery(sFaceInfo* subList, sFaceInfo* list, int width, int height,
                                         int maxFaces, float exposureTime, int cameraMode,
                                         float zoomValue);

// Crop and paste boxes of one face (core form) and of every face of a list.
void adjust_box(sFaceVRELFaceRect* faceRect, sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox,
                int orientation, int* pointsX, int* pointsY, int landmarkNum, float yaw, float roll,
                float pitch, int width, int height, bool fivePoints);
void adjust_box(sFaceInfo* list, int width, int height, bool fivePoints);
