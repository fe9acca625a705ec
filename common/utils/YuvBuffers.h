// Two-plane 4:2:0 buffers (plane 0 luma, plane 1 the interleaved chroma pairs
// at half resolution, V before U) and their conversions to and from pixels.
// Exported for test programs; the pipeline itself never calls them.
#pragma once

#include "ImageDefine.h"

// Lays `image` out for `format` with tesk::setImage over one traced buffer of
// (stride x scanline x 3) / 2 bytes and zeroes plane 0 (with format 5 the luma
// plane; the chroma plane keeps whatever the buffer held). When no buffer can
// be obtained (a byte count that is not positive or exceeds the int range, or
// a failed allocation) it logs and leaves the record untouched; when setImage
// refuses the layout (it logs), the buffer is returned and the record is
// untouched.
void initYuvMemory(Image* image, ImageFormatType format, int width, int height, int stride,
                   int scanline);

// Returns plane 0's buffer, the start of the one buffer of initYuvMemory, to
// the traced allocator and nulls that pointer; the other planes' pointers are
// left as they are. A null image does nothing.
void releaseYuvMemory(Image* image);

// Converts between a 4:2:0 image and a one-plane image of four-byte pixels:
// toRgba true converts the first (4:2:0) into the second (pixels), false the
// first (pixels) into the second (4:2:0). Width and height come from the first image; a stride of 0
// stands for its minimum (luma: the width, chroma: the width rounded down to
// even, pixels: four times the width). 769 for a missing image or plane
// data, a size below 1 or a stride below its minimum; 1536 for an odd width
// or height (tested before the strides towards pixels, after them towards
// 4:2:0); else 0.
int yuv2rgba(Image* first, Image* second, bool toRgba);

// Writes the 4:2:0 image into `dst` as three-byte pixels in packed rows
// (three times the width) when the image and `dst` pass the checks of
// yuv2rgba towards pixels; converts nothing otherwise. Always returns 0.
int yuv2bgr(Image* yuv, unsigned char* dst);
