// Rotation of an interleaved 8-bit image by a multiple of 90 degrees.
//
//   rotate_v00<unsigned char, M, ch, 1>(src, dst, w, h, srcStride, dstStride)
//
// M = NONE copies, ROTATE_180 turns by half a turn, ROTATE_90_CW and
// ROTATE_90_CCW by a quarter turn (the destination is then h pixels wide and
// w rows high). ch is 1, 3 or 4. A stride of 0 means a packed row; negative
// strides are refused. Returns 0, 769 (null pointer, size below 1, stride
// shorter than a packed row) or 1536 (a buffer shared in a way the mode cannot
// handle: the copy or half turn in place with different strides, any quarter
// turn in place, and source and destination that partly overlap for the
// turning modes). A refused call writes nothing.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "SdkStatus.h"
#include "qel/core/image_front.h"
#include "qel/neon/imgproc/internal/rotate/rotate_v00.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc {

namespace internal_rotate_v00 {

constexpr bool isQuarterTurn(qel::RotateMode m) {
  return m == qel::RotateMode::ROTATE_90_CW || m == qel::RotateMode::ROTATE_90_CCW;
}

// A stride of 0 becomes the packed row; false when that row does not fit.
inline bool resolvePackedStride(int& stride, int64_t packedRowBytes) {
  if (stride != 0) return true;
  if (packedRowBytes > INT_MAX) return false;
  stride = static_cast<int>(packedRowBytes);
  return true;
}

// Bytes from the first byte of row 0 to the end of the last row's pixels.
inline size_t imageExtent(int rows, int stride, int64_t rowBytes) {
  return static_cast<size_t>(rows - 1) * static_cast<size_t>(stride) +
         static_cast<size_t>(rowBytes);
}

}  // namespace internal_rotate_v00

template <typename T, qel::RotateMode M, int kChannels, int kVersion>
int rotate_v00(const T* src, T* dst, int w, int h, int srcStride, int dstStride) {
  static_assert(sizeof(T) == 1, "8-bit channels only");
  static_assert(kChannels == 1 || kChannels == 3 || kChannels == 4, "1, 3 or 4 channels");
  static_assert(kVersion == 1, "one implementation version");
  using namespace internal_rotate_v00;
  constexpr bool kQuarter = isQuarterTurn(M);

  if (src == nullptr || dst == nullptr || w < 1 || h < 1) return SDK_INVALID_ARGUMENT_ERR;
  const int64_t srcRowBytes = static_cast<int64_t>(kChannels) * w;
  const int64_t dstRowBytes = static_cast<int64_t>(kChannels) * (kQuarter ? h : w);
  const int dstRows = kQuarter ? w : h;
  if (!resolvePackedStride(srcStride, srcRowBytes) || !resolvePackedStride(dstStride, dstRowBytes)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }

  const auto* srcBytes = reinterpret_cast<const uint8_t*>(src);
  const auto* dstBytes = reinterpret_cast<const uint8_t*>(dst);
  if (srcBytes == dstBytes && (kQuarter || srcStride != dstStride)) return SDK_ERR_UNSUPPORT;
  if (srcStride < srcRowBytes || dstStride < dstRowBytes) return SDK_INVALID_ARGUMENT_ERR;

  // The reversers and tiles read rows that earlier steps may already have
  // written when the buffers merely overlap; only the copy is overlap-safe.
  if (M != qel::RotateMode::NONE && srcBytes != dstBytes &&
      core::byteRangesIntersect(srcBytes, imageExtent(h, srcStride, srcRowBytes), dstBytes,
                                imageExtent(dstRows, dstStride, dstRowBytes))) {
    return SDK_ERR_UNSUPPORT;
  }

  rotateImage<T, M, kChannels>(src, dst, w, h, srcStride, dstStride);
  return SDK_SUCCESS;
}

}  // namespace qel::neon::imgproc
