// Portable area resize of interleaved three-channel 8-bit images in single
// precision: every output pixel is the average of the source area its cell
// covers, each source pixel weighted by the part of it inside the cell.
// Serves any ratio on either axis.
#pragma once

#include <cstdint>

#include "qel/cpp/imgproc/internal/resize_v00.h"

namespace qel::cpp::imgproc::internal_resize_v00 {

// One weight of the separable area tables: destination and source positions
// along the axis (multiplied by the step given to the builder) and the share.
struct WeightStruct {
  int32_t mDstOffset;
  int32_t mSrcOffset;
  float mWeight;
};

// Fills `weights` for srcLen source positions resampled to dstLen, in
// ascending destination and then source position; returns the number of
// entries (0 when dstLen < 1). Parts of a cell of 0.001 pixel or less are
// dropped, except that a cell whose parts all fall under that threshold keeps
// its largest part, so every destination position gets at least one entry.
int computeResizeAreaWeight(int srcLen, int dstLen, int step, float scale, WeightStruct* weights);

// The number of entries computeResizeAreaWeight writes for these arguments.
int countResizeAreaWeight(int srcLen, int dstLen, int step, float scale);

template <>
struct Resize_v00<unsigned char, 3, 1, qel::InterpMode::AREA, float, 0, false> {
  // Returns 0. Strides positive and at least a row; buffers separate.
  static int resizeAreaShrink(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                              int dstW, int dstH, int srcStride, int dstStride);
};

}  // namespace qel::cpp::imgproc::internal_resize_v00
