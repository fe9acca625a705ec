// Stage one's face selection: the first filter (size, pose and occlusion of
// the host's faces) and the blur-level filter (the faces to restore, with
// their fusion setting), their tests, and the list utilities beside them
// that the pipeline itself does not call.
#pragma once

#include <cstdint>

#include "ImageDefine.h"
#include "common/utils/FaceList.h"
#include "common/utils/GalleryHostRecords.h"

// ---- first filter ----------------------------------------------------------

// The faces of fitting size, pose and occlusion from the host's records into
// `list`, in host order, at most kMaxFaceNum of them (the last two arguments
// are not read). Every host face is tested and logged at DEBUG.
void filter_face_info_gallery(Image* photograph, sFaceVRELGalleryInParam* inParam, sFaceInfo* list,
                              int unusedLimit, int unusedCanvas);

// Yaw ratio of a face from its eight points (x0, y0 ... x7, y7): the distance
// of point 7 from point 5 over its distance from point 6, across the upright
// photograph; 100 when a point lies on or beyond the photograph's border.
// Always writes *yawRatio.
void check_angle(const int32_t* landmarks, int orientation, int width, int height, float* yawRatio);

// The same ratio from the dense landmarks (0, n and 36 for points 5, 7 and 6,
// n = 114 for 296 landmarks, 111 for 285), without the border test. Other
// counts leave *yawRatio as it is.
void check_angle(const int32_t* xs, const int32_t* ys, int landmarkNum, int orientation, int width,
                 int height, float* yawRatio);

// Share of the 37 face-outline flags set, and 0.2 per key-point flag set
// (five flags chosen by the landmark count). Always writes both figures.
void check_occulusion(const uint8_t* flags, int landmarkNum, float* outlineOcclusion,
                      float* keyPointOcclusion);

// Marks each face of the list whose paste box is covered by a box at least as
// large (occlusion byte 1) and clears the mark of the others.
void get_occlusion_face(sFaceInfo* list);

// An odd value moved up to the next even one (toward zero for negatives),
// then bounded to high and raised to low (low wins when low > high).
int safe_even_check(int value, int low, int high);

// ---- blur-level filter -----------------------------------------------------

// The faces to restore, by light and size, from the first maxFaces entries of
// `subList` into `list` (at most kMaxFaceNum). Every examined sub entry gets
// its fusion alpha (and blend mode 1 when heavily blurred) and is logged at
// INFO.
void filter_face_info_blur_level_gallery(sFaceInfo* subList, sFaceInfo* list, int width, int height,
                                         int maxFaces, float exposureTime, int cameraMode,
                                         float zoomValue);

// Orders the list by paste-box area, larger first, exchanging whole entries
// with their buffers.
void sort_faceroi_by_area(sFaceInfo* list);

// 1 / (1 + e^(-5x)).
float sigmoid(float x);

// ---- shared by the two filters ---------------------------------------------

namespace vrel::selection {

// Empties the list (its former buffers are not freed) and gives it the
// photograph's orientation and ISO.
void startList(sFaceInfo* list, int orientation, int iso);

// Frees the traced buffers of the list's valid entries (nulling them) and
// empties the list, orientation and ISO included.
void releaseList(sFaceInfo* list);

// Takes the next entry of `list` with three fresh traced buffers: the two
// point arrays (16 values each) copied from `points` and `pointsCopy`, and
// the occlusion flags of a face claiming landmarkNum of them copied from
// `flags`: as many as claimed, but no more than the host record carries
// (kHostOcclusionFlagCount); `flags` holds at least as many. The caller
// fills the entry's other fields. Null, with the list unchanged and nothing
// held, when the list is full, a source is missing or a buffer cannot be had
// (as for a count of 0 or less, whose empty flag buffer the allocator
// refuses).
sSingleFaceInfo* appendEntry(sFaceInfo* list, const int32_t* points, const int32_t* pointsCopy,
                             const uint8_t* flags, int landmarkNum);

}  // namespace vrel::selection
