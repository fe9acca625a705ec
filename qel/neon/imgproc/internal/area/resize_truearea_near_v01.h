// The true-area body for width ratios just above 1 up to 2, the resize of a
// restored face to a slightly smaller paste box. It writes the generic
// body's bytes from the same coverage tables, taps and weights, each partial
// term rounded by itself and the sum scaled by the same Q28 reciprocal area,
// with 16-bit lanes wherever the values allow:
//   - each source row is resampled once (two at a time where they follow each
//     other), sixteen output columns at a time, every tap gathered from a
//     64-byte window of the row by a table lookup
//     (resize_truearea_near_resample_v01.h); the sums of a column (at most
//     four taps of at most 255) stay below 2^10 and are kept in 16 bits,
//     interleaved as the pixels;
//   - each output row weighs the sums of its at most four source rows and
//     scales their total by the reciprocal area
//     (resize_truearea_near_output_v01.h).
// The resampled rows live in four slots, row r in slot r mod 4: at a height
// ratio of at most 2 the rows of one output row are at most four consecutive
// ones, so they never share a slot, and a row that two output rows share is
// resampled once.
#pragma once

namespace qel::neon::imgproc::internal_resize_v01 {

// Whether the body serves a call: 1 < srcW / dstW <= 2 and srcH / dstH <= 2
// (single-precision quotients), source rows of at least 32 pixels (as every
// row that the dispatcher sends instance 2), and a reciprocal area below 2^31
// (the footprint covering more than 1/8 of a source pixel).
bool trueAreaNearServes(int srcW, int srcH, int dstW, int dstH);

// The resize for a call that trueAreaNearServes accepts. Scratch tables in
// the order obtained (all released before it returns, also when one fails):
// the five column tables of the generic body, the window starts, the group
// weights, the group lookup bytes, the five row tables, the four row slots.
void resizeTrueAreaNear(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                        int dstH, int srcStride, int dstStride);

}  // namespace qel::neon::imgproc::internal_resize_v01
