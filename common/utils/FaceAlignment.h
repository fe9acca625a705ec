// The geometry of face alignment: face points carried from the photograph
// into an upright, resized crop, the similarity that lays a face's five points
// onto the five-point template, and three helpers of the same geometry that
// the pipeline itself does not call (a rectangle carried into the crop, a
// polynomial arctangent in degrees and the level-eyes test).
//
// Point arrays hold points interleaved as x, y. A 3 x 3 matrix is stored row
// by row and maps (x, y) to ((m0 x + m1 y + m2) / w, (m3 x + m4 y + m5) / w)
// with w = m6 x + m7 y + m8.
//
// A mapping mode names the quarter turn that makes the crop upright, for a
// destination of dstW x dstH: NONE keeps (x, y), ROTATE_180 gives
// (dstW - 1 - x, dstH - 1 - y), ROTATE_90_CW (dstW - 1 - y, x) and
// ROTATE_90_CCW (y, dstH - 1 - x).
#pragma once

#include "common/utils/FaceList.h"
#include "qel/qel_types.h"

// trunc(v) toward zero as an int, saturated at the int range; not-a-number
// gives 0. The alignment reads its points as integers this way.
int truncatedInt(float v);

// Carries n / 2 points (nothing for n < 2) from the photograph into the crop
// of the box (cropX, cropY, cropW, cropH) resized to dstW x dstH and turned by
// `mode`: each point is truncated, taken relative to the box with offsets
// below 0 raised to 0 (a point left of or above the box maps as on its edge),
// brought to the centre of its pixel, scaled and truncated again, then
// turned. `width` and `height` (the photograph's) are not read. Returns 0.
int crop_resize_rotate_ffd(const float* src, float* dst, int n, qel::RMTMode mode, int width,
                           int height, int dstW, int dstH, int cropX, int cropY, int cropW,
                           int cropH);

// The least-squares similarity (rotation, uniform scale, translation) that
// maps the five source points onto the five destination points, into
// `matrix`, and its inverse into `inverse`, both computed in double precision
// and stored in single precision. 0 on success. Points that give no
// invertible similarity (all five in one place, a value that is not finite,
// or a result that is not finite) are refused with SDK_INVALID_ARGUMENT_ERR
// after an ERROR line, and both outputs keep what they held.
int cal_homo_matrix(const float* srcPoints, const float* dstPoints, float* matrix, float* inverse);

// The bounding box, in the upright resized crop, of the four corners of
// `rect` carried like crop_resize_rotate_ffd's points, with one scale factor
// per axis and a resized coordinate of dstW (dstH) lowered to dstW - 1
// (dstH - 1) before the turn; each step of each corner is logged at DEBUG.
// `width` and `height` are only logged. Returns 0.
int crop_resize_rotate_rect(qel::RMTMode mode, int width, int height, int dstW, int dstH, int cropX,
                            int cropY, int cropW, int cropH, sFaceVRELFaceRect rect,
                            sFaceVRELFaceRect* out);

// The angle of the vector (x, y) in degrees, in [0, 360), from a polynomial
// good to about 0.01 degrees; (0, 0) gives 0.
float fast_atan2(float y, float x);

// The angle of the line from the first to the second point (the eyes) after
// the points are truncated and turned by `mode` within a width x height
// photograph, and whether the face needs aligning: 1 unless the angle lies
// within 15 degrees of level (0, 360) or of upside down (180). Stores both
// and returns the flag.
int get_warp_flag(const float* points, qel::RMTMode mode, int width, int height, float& angle,
                  bool& flag);
