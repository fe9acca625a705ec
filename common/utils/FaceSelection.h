// Stage one's face selection: the first filter (size, pose and occlusion of
// the host's faces) and the blur-level filter (the faces to restore, with
// their fusion setting).
#pragma once

#include "ImageDefine.h"
#include "common/utils/FaceList.h"
#include "common/utils/GalleryHostRecords.h"

// The faces of fitting size, pose and occlusion from the host's records into
// `list` (the last two arguments are not read).
void filter_face_info_gallery(Image* photograph, sFaceVRELGalleryInParam* inParam, sFaceInfo* list,
                              int unusedLimit, int unusedCanvas);
// The faces to restore, by light and size, from `subList` into `list`, at
// most maxFaces of them.
void filter_face_info_blur_level_gallery(sFaceInfo* subList, sFaceInfo* list, int width, int height,
                                         int maxFaces, float exposureTime, int cameraMode,
                                         float zoomValue);
