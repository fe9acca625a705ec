// The softening of a face's network input before the restoration network
// runs: a 5 x 5 box blur of the whole n x n RGB crop, in which the two eye
// regions keep only a 3 x 3 blur and are feathered back in.
#pragma once

#include "common/utils/FaceList.h"

// One eye region of the n x n network input: left column, top row, width and
// height in pixels.
struct PreBlurRegion {
  int x, y, w, h;
};

// The eye regions of an n x n network input, the first eye's, then the
// second's. An eye window is trunc(n * 0.15625) x trunc(n * 0.09765625)
// pixels (160 x 100 for n = 1024) around the eye's centre, its edges moved
// toward zero to even numbers and clamped to [0, n]; the first window is
// moved 20 pixels to the left, the second loses 20 pixels on its left side.
//
// An aligned face has its eyes where alignment puts them: (0.37890625 n,
// 0.51171875 n) and (0.625 n, 0.51171875 n). For any other face the centres
// are its first two points (x from `landmarks`, y from `landmarksCopy`)
// mapped from the photograph into the crop: scaled from the paste box (which
// equals the crop box of a face that is not aligned) to n x n, then turned
// the way the crop itself was turned upright by `orientation` (90: a quarter
// turn clockwise, 180: a half turn, 270: counter-clockwise; any other value
// leaves the crop unturned), so that the windows lie on the eyes in the
// upright crop. Such a face without points or with an empty paste box gets
// two regions of size 0.
void preblurEyeRegions(int n, const sSingleFaceInfo* face, bool aligned, int orientation,
                       PreBlurRegion regions[2]);

// Blurs the n x n RGB image (rows packed) in place: each eye region of at
// least 20 x 20 that lies inside the image is copied out first and blurred
// 3 x 3 in its own traced buffer, then the whole image is blurred 5 x 5 (when
// n >= 5), then each such region is laid back with a feathered border of 10
// pixels, the first eye first. Both box blurs run in place from the top row
// down, so the rows above a row enter its sums already blurred. A region
// whose buffer cannot be had keeps the 5 x 5 result. `unused` is not read.
// Always 0; a null image or an n outside [1, INT_MAX / 3] is left alone.
int modelinfer_preblur(unsigned char* rgb, int n, const sSingleFaceInfo* face, signed char* unused,
                       bool aligned, int orientation);
