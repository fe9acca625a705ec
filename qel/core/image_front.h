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

// The row of `width` pixels of `channels` bytes, in 64 bits so that no
// product overflows.
inline int64_t rowBytes(int width, int channels) {
  return static_cast<int64_t>(width) * static_cast<int64_t>(channels);
}

// The positive stride a caller's stride stands for: the packed row for 0, -s
// for a negative s, s itself otherwise. 0 when an int cannot hold it: INT_MIN
// has no positive counterpart and a packed row may exceed INT_MAX bytes.
inline int positiveStride(int width, int channels, int stride) {
  if (stride > 0) return stride;
  if (stride == INT_MIN) return 0;
  if (stride < 0) return -stride;
  const int64_t packed = rowBytes(width, channels);
  return packed > 0 && packed <= INT_MAX ? static_cast<int>(packed) : 0;
}

// Row 0 as the kernels see it: p itself, or for a negative stride the row
// lying lowest in memory, p + (height - 1) * stride. Formed only once the
// stride is known to describe the caller's image. False, with `plane`
// untouched, when that row would start below address 1: the span is compared
// with p's own address as integers, so no pointer outside the address space
// (nor the null pointer) is ever formed.
template <typename T>
bool placePlane(T* p, int height, int stride, int positive, Plane<T>& plane) {
  static_assert(sizeof(T) == 1, "strides count bytes");
  if (stride >= 0) {
    plane = {p, positive};
    return true;
  }
  const int64_t span = static_cast<int64_t>(height - 1) * positive;
  if (span > 0 && static_cast<uint64_t>(span) >= reinterpret_cast<uintptr_t>(p)) return false;
  plane = {p - static_cast<ptrdiff_t>(span), positive};
  return true;
}

// Stride 0 means packed rows (width * channels). A negative stride s with
// pointer p means rows in ascending memory order from p + (height - 1) * s,
// with stride -s. A positive stride is kept. False, with `plane` untouched,
// when the stride has no positive int counterpart (see positiveStride) or
// names a lowest row below the address space (see placePlane); a stride
// shorter than the row is left to the front.
template <typename T>
bool normalizePlane(T* p, int width, int height, int channels, int stride, Plane<T>& plane) {
  const int positive = positiveStride(width, channels, stride);
  if (positive == 0) return false;
  return placePlane(p, height, stride, positive, plane);
}

// normalizePlane that also refuses a stride shorter than the row of width *
// channels bytes, before any pointer is formed.
template <typename T>
bool normalizeRowPlane(T* p, int width, int height, int channels, int stride, Plane<T>& plane) {
  const int positive = positiveStride(width, channels, stride);
  if (positive == 0 || positive < rowBytes(width, channels)) return false;
  return placePlane(p, height, stride, positive, plane);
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

inline bool sizesArePositive(int srcW, int srcH, int dstW, int dstH) {
  return srcW > 0 && srcH > 0 && dstW > 0 && dstH > 0;
}

// The resize fronts' shared steps. `kernel(src, dst, srcW, srcH, dstW, dstH,
// srcStride, dstStride)` resamples between different sizes and returns a
// status. A stride shorter than a row, a stride of INT_MIN, a row longer
// than INT_MAX bytes and a negative stride whose lowest row would lie below
// the address space give 769. Equal sizes are a plain overlap-safe row copy.
// A source that the destination overlaps is first copied into a zero-filled
// scratch array with the same stride.
template <typename Kernel>
int resizeFront(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
                int srcStride, int dstStride, int channels, Kernel&& kernel) {
  if (src == nullptr || dst == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (!sizesArePositive(srcW, srcH, dstW, dstH)) return SDK_INVALID_ARGUMENT_ERR;
  // A stride shorter than its row would make rows overlap and the scratch copy
  // below overrun its array; such strides are refused on every path.
  Plane<const uint8_t> in{};
  Plane<uint8_t> out{};
  if (!normalizeRowPlane(src, srcW, srcH, channels, srcStride, in) ||
      !normalizeRowPlane(dst, dstW, dstH, channels, dstStride, out)) {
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
