// The face crop: a box cut out of the RGBA photograph, resized, turned upright
// by the photograph's orientation and written as packed RGB. The network input
// of an upright face, the crop of an aligned face and the segmentation input
// are all made by it.
#pragma once

#include "ImageDefine.h"
#include "common/utils/FaceList.h"

// Cuts `box` out of plane 0 of `photograph` (4 bytes per pixel), resizes it
// bilinearly to dstW x dstH (reading the box in place at the plane's stride;
// a box of that size is taken as it is, the bytes the resize would copy),
// turns it upright (90: a quarter turn clockwise, 270: counter-clockwise,
// 180: a half turn, any other value: no turn) and writes dstW x dstH packed
// RGB pixels into `dst`, dropping the alpha byte.
// For 90 and 270 the turned image is dstH wide and dstW high, so callers pass
// a square size; its pixels are written packed in its own row order.
// `unused` is not read; `tag` names the caller in the log.
//
// 0 on success. 769, with nothing written, when the photograph, its plane
// data or dst is missing, bytesPerPixel is not 4, the plane's stride is
// shorter than the photograph's row, the box does not lie inside the
// photograph (w, h >= 1, x, y >= 0, x + w <= width, y + h <= height, with the
// record's width and height) or a destination side is below 1 or its row of
// four-byte pixels does not fit an int. 1039, with nothing written, when the
// traced scratch buffers cannot be obtained: one of the destination's RGBA
// bytes for the resized image (none for a box of the destination's size),
// and for a quarter turn one of that size for the turned image. No failure
// is logged; the one INFO line describes the request.
int getFaceRoi_RGBA(Image* photograph, unsigned char* dst, unsigned char* unused,
                    sFaceVRELFaceRect box, int dstW, int dstH, int bytesPerPixel, int orientation,
                    const char* tag);

// Whether a side x side packed RGB image fits a buffer of bufferBytes bytes:
// false for a side below 1. The 67,108,864-byte crop buffer takes sides up to
// 4729, the 7,077,888-byte network buffers sides up to 1536.
bool rgbSquareFits(int side, unsigned long bufferBytes);
