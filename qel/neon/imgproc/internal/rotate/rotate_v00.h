// The rotation behind the front, one body per mode: a copy, the half turn
// (out of place, or in place when source and destination are one buffer with
// one stride) and the two quarter turns.
//
// Nothing is checked: sizes are positive, strides are at least a packed row,
// and only the half turn and the copy may see the same buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/cpp/memory/internal/copyRect_v00.h"
#include "qel/neon/imgproc/internal/rotate/rotate_load_store_v00.h"
#include "qel/neon/imgproc/internal/rotate/rotate_quarter_v00.h"
#include "qel/neon/imgproc/internal/rotate/rotate_reverse_v00.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_rotate_v00 {

template <typename T, int kChannels>
using LineReverser = Rotate180LineReverser<T, kChannels, LoadStoreAdaptor<kChannels>>;

template <typename T>
T* rowAt(T* base, int y, int stride) {
  return base + static_cast<ptrdiff_t>(y) * stride;
}

// Destination row h-1-y takes source row y reversed.
template <typename T, int kChannels>
void rotate180NotInplace(const T* src, T* dst, int w, int h, int srcStride, int dstStride) {
  for (int y = 0; y < h; ++y) {
    LineReverser<T, kChannels>::reverseMoveLine(rowAt(dst, h - 1 - y, dstStride),
                                                rowAt(src, y, srcStride), w);
  }
}

// Rows y and h-1-y change places, each reversed; the middle row of an odd
// height is reversed in place (its middle pixel stays).
template <typename T, int kChannels>
void rotate180Inplace(T* image, int w, int h, int stride) {
  using Reverser = LineReverser<T, kChannels>;
  for (int y = 0; y < h / 2; ++y) {
    Reverser::reverseSwapLine(rowAt(image, y, stride), rowAt(image, h - 1 - y, stride), w);
  }
  if (h % 2 == 1) {
    T* middle = rowAt(image, h / 2, stride);
    const int half = w / 2;
    Reverser::reverseSwapLine(middle, middle + static_cast<ptrdiff_t>(w - half) * kChannels, half);
  }
}

template <typename T, qel::RotateMode M, int kChannels>
void rotateImage(const T* src, T* dst, int w, int h, int srcStride, int dstStride) {
  if constexpr (M == qel::RotateMode::NONE) {
    if (src == dst) return;  // the front lets only equal strides through here
    cpp::memory::internal_copyRect_v00::Core<T>::copyRectDifferentPtr(src, dst, kChannels * w, h,
                                                                     srcStride, dstStride);
  } else if constexpr (M == qel::RotateMode::ROTATE_180) {
    if (src == dst) {
      rotate180Inplace<T, kChannels>(dst, w, h, dstStride);
    } else {
      rotate180NotInplace<T, kChannels>(src, dst, w, h, srcStride, dstStride);
    }
  } else {
    RotateImplementation<M, 1, RotateImplementationCore<T, M, kChannels>>::rotateNotInplace(
        src, dst, w, h, srcStride, dstStride);
  }
}

}  // namespace qel::neon::imgproc::internal_rotate_v00
