// What every kernel front shares: stride normalisation, the overlap test and
// the resize front's common steps (checks, equal-size copy, scratch copy of a
// source that the destination overlaps).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "SdkStatus.h"
#include "qel/cpp/memory/internal/copyRect_v01.h"

namespace qel::core {

// A buffer as the kernels see it: row 0 at the lowest address, positive stride.
template <typename T>
struct Plane {
  T* data;
  int stride;
};

// Stride 0 means packed rows (width * channels). A negative stride s with
// pointer p means rows in ascending memory order from p + (height - 1) * s,
// with stride -s. A positive stride is kept.
template <typename T>
Plane<T> normalizePlane(T* p, int width, int height, int channels, int stride) {
  if (stride == 0) return {p, width * channels};
  if (stride < 0) {
    const ptrdiff_t lowest = static_cast<ptrdiff_t>(height - 1) * stride;
    return {p + lowest, -stride};
  }
  return {p, stride};
}

// Bytes covered by `height` rows at `stride`, as the overlap rule counts them.
inline size_t planeBytes(int height, int stride) {
  return static_cast<size_t>(height) * static_cast<size_t>(stride);
}

// Whether the half-open byte ranges [a, a + aBytes) and [b, b + bBytes) meet.
inline bool byteRangesIntersect(const void* a, size_t aBytes, const void* b, size_t bBytes) {
  const uintptr_t a0 = reinterpret_cast<uintptr_t>(a);
  const uintptr_t b0 = reinterpret_cast<uintptr_t>(b);
  return a0 < b0 + bBytes && b0 < a0 + aBytes;
}

// Whether a (normalised, positive) stride holds a row of width * channels
// bytes, compared as unsigned numbers.
inline bool strideHoldsRow(int stride, int width, int channels) {
  const unsigned rowBytes = static_cast<unsigned>(width) * static_cast<unsigned>(channels);
  return static_cast<unsigned>(stride) >= rowBytes;
}

inline bool sizesArePositive(int srcW, int srcH, int dstW, int dstH) {
  return srcW > 0 && srcH > 0 && dstW > 0 && dstH > 0;
}

// Whether normalizePlane can represent an image: its row length fits an int
// and its stride has a positive counterpart (INT_MIN has none).
inline bool planeIsNormalisable(int width, int channels, int stride) {
  return static_cast<int64_t>(width) * channels <= INT_MAX && stride != INT_MIN;
}

// The resize fronts' shared steps. `kernel(src, dst, srcW, srcH, dstW, dstH,
// srcStride, dstStride)` resamples between different sizes and returns a
// status. A stride shorter than a row gives 769. Equal sizes are a plain
// overlap-safe row copy. A source that the destination overlaps is first copied into
// a zero-filled scratch array with the same stride.
template <typename Kernel>
int resizeFront(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                int srcStride, int dstStride, int channels, Kernel&& kernel) {
  if (src == nullptr || dst == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (!sizesArePositive(srcW, srcH, dstW, dstH)) return SDK_INVALID_ARGUMENT_ERR;
  if (!planeIsNormalisable(srcW, channels, srcStride) ||
      !planeIsNormalisable(dstW, channels, dstStride)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const Plane<const uint8_t> in = normalizePlane(src, srcW, srcH, channels, srcStride);
  const Plane<uint8_t> out = normalizePlane(dst, dstW, dstH, channels, dstStride);

  // A stride shorter than its row would make rows overlap and the scratch copy
  // below overrun its array; such strides are refused on every path.
  if (!strideHoldsRow(in.stride, srcW, channels) || !strideHoldsRow(out.stride, dstW, channels)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (srcW == dstW && srcH == dstH) {
    cpp::memory::internal_copyRect_v01::copyBytes(in.data, out.data, srcW * channels, srcH,
                                                  in.stride, out.stride);
    return SDK_SUCCESS;
  }

  if (!byteRangesIntersect(in.data, planeBytes(srcH, in.stride), out.data,
                           planeBytes(dstH, out.stride))) {
    return kernel(in.data, out.data, srcW, srcH, dstW, dstH, in.stride, out.stride);
  }
  const size_t scratchBytes = planeBytes(srcH, in.stride);
  std::unique_ptr<uint8_t[]> scratch(new uint8_t[scratchBytes]());
  const size_t usedBytes = static_cast<size_t>(srcH - 1) * static_cast<size_t>(in.stride) +
                           static_cast<size_t>(srcW) * static_cast<size_t>(channels);
  std::memcpy(scratch.get(), in.data, usedBytes);
  return kernel(scratch.get(), out.data, srcW, srcH, dstW, dstH, in.stride, out.stride);
}

}  // namespace qel::core
