// Pastes of a patch into one 8-bit grey plane, under a mask or with feathered
// edges, and the growth of a rectangle for such a paste. Exported for test
// programs; the pipeline itself never calls them. None of them logs, takes
// memory or reports a status, and the caller keeps each region inside its
// planes. A null record or buffer, and a region of no pixels, change nothing.
#pragma once

#include "ImageDefine.h"
#include "common/utils/FaceList.h"

// Fuses the source into the region (x, y, w, h) of plane 0 of `image` under
// the mask: for row r and column c, m the mask byte (mask rows at the mask
// plane's stride) and s the source byte (source rows packed, w bytes apart;
// the source plane's stride is not read), the destination d becomes
// floor((m s + (255 - m) d) / 255), with mask bytes of 252 and up taken as 255
// (a copy of s) and d kept where m is 0. The last argument is not read.
void paste_gray_with_maskfuse(Image* image, ImagePlane* mask, ImagePlane* src, sRect* rect,
                              unsigned char* unused);

// Grows (or shrinks) `rect` by `ratio` about the centre of the box it covers
// inside a width x height image, and narrows each direction that would then
// reach the image's border to twice the centre's distance from the nearer
// border, less 2. A size that would come out negative is 0.
void expandRoi(sRect* rect, float ratio, int width, int height);

// Lays a patch (patchWidth x patchHeight bytes, rows patchStride bytes apart)
// onto the region of plane 0 of `image` starting at (rect.x, rect.y), fused
// with the destination over a 48-pixel feather along the patch's edges and
// copied inside it; destination pixels of 240 and up are never changed. A
// patch of the region's size goes pixel for pixel; any other patch is spread
// over the region's size, patch pixel (r, c) landing on (h r / H, w c / W),
// truncated. There the weights take the landed row and column, the far
// feathers the patch's own size less them, so a weight may pass 1 or fall
// below 0 and the result is held to 0 .. 255. A patch below 48 pixels in
// either direction is refused (nothing changes).
void paste_gray_with_edgefuse(Image* image, unsigned char* patch, int patchWidth, int patchHeight,
                              int patchStride, sRect* rect);

// Lays the region of `src` onto the same region of `dst` (two planes of one
// size, each at its own stride), fused with the destination over a feather of
// b = trunc(0.05 rect.w) pixels along every edge of the region and copied
// inside it; a region below 20 pixels wide (b = 0) is copied whole. A region
// fewer than b rows high fuses its own rows only.
void paste_gray_with_edgefuse_same_size_image(ImagePlane* src, ImagePlane* dst, sRect* rect);
