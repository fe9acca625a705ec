// Turns of a one-channel (grey) plane by the photograph's orientation: upright
// for the networks, and back to the stored orientation. The orientation is how
// far the stored photograph must be turned clockwise for its faces to stand
// upright (0, 90, 180 or 270).
#pragma once

// Both take the source's width and height in pixels and the strides in bytes;
// a stride of 0 means a packed row (the source width for the source, and for
// a quarter turn the source height for the destination).
//
// 90 and 270 write the quarter turn (height x width) into a separate buffer:
// 769 for a null pointer, a size below 1, the same buffer on both sides or a
// stride shorter than its row, else 0. 180 is the half turn and any other
// value a copy, with the rotation front's status: 0, 769 for a null pointer,
// a size below 1 or a stride shorter than its row, 1536 for one buffer with
// two different strides (the same buffer with one stride turns in place).

// 90: a quarter turn clockwise; 270: counter-clockwise.
int rotateFaceToUpright(int orientation, const unsigned char* src, unsigned char* dst, int width,
                        int height, int srcStride, int dstStride);
// The reverse of rotateFaceToUpright: 90 counter-clockwise, 270 clockwise.
int rotateFaceToOriginal(int orientation, const unsigned char* src, unsigned char* dst, int width,
                         int height, int srcStride, int dstStride);
