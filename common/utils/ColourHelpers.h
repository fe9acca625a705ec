// Brightness measures over 8-bit images and the process's memory reading.
// Exported for test programs; the pipeline itself never calls them.
#pragma once

#include "ImageDefine.h"
#include "common/utils/FaceList.h"

// The mean of the bytes at offset y x stride + x for y in [y0, y1) and x in
// [x0, x1): a single-precision sum divided by the single-precision count
// plus 0.000001, truncated toward zero. So a window of bytes v gives v from
// 32 bytes up and v - 1 below (the added term survives only there); an empty
// window gives 0. The caller keeps the window inside the data. The third
// argument is not read.
int calc_mean(unsigned char* data, int stride, int unused, int x0, int x1, int y0, int y1);

// The mean luma of the face: the rectangle's box of plane 0 (four-byte
// pixels) resized bilinearly to 32 x 32 pixels and converted to 4:2:0, its
// 1024 luma bytes summed in single precision and divided by 1024, truncated,
// into `lightness`; 0. The caller keeps the rectangle inside the image. 769
// for a missing image or plane data and 1039 when a scratch buffer cannot be
// obtained, `lightness` then unchanged. The fourth argument is not read.
int calc_lightness_rgba(Image* image, sFaceVRELFaceRect rect, int& lightness, int unused);

// The process's resident page count from "/proc/self/statm", times 4; -1
// (after an ERROR line) when the file cannot be opened or read.
int get_virtual_memory();
