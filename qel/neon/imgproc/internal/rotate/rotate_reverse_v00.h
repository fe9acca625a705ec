// Line reversers of the half turn: whole vector steps of pixels, then the
// remaining pixels one at a time. Both write the same pixels whatever step a
// pixel falls in.
#pragma once

#include <cstdint>

#include "qel/neon/imgproc/internal/rotate/rotate_load_store_v00.h"

namespace qel::neon::imgproc::internal_rotate_v00 {

template <typename T, int kChannels, typename Adaptor>
struct Rotate180LineReverser {
  static_assert(sizeof(T) == 1, "8-bit channels only");
  static constexpr int kStep = Adaptor::kPixelsPerStep;

  // Pixel i of `a` and pixel n-1-i of `b` change places, for i = 0 .. n-1:
  // `a` becomes `b` reversed and `b` becomes `a` reversed. The lines are
  // disjoint.
  static void reverseSwapLine(T* a, T* b, int n) {
    auto* pa = reinterpret_cast<uint8_t*>(a);
    auto* pb = reinterpret_cast<uint8_t*>(b);
    int i = 0;
    for (; i + kStep <= n; i += kStep) {
      uint8_t* fromEnd = pb + static_cast<ptrdiff_t>(n - i - kStep) * kChannels;
      uint8_t* fromStart = pa + static_cast<ptrdiff_t>(i) * kChannels;
      const typename Adaptor::Vector va = Adaptor::load(fromStart);
      const typename Adaptor::Vector vb = Adaptor::load(fromEnd);
      Adaptor::store(fromStart, Adaptor::reverse(vb));
      Adaptor::store(fromEnd, Adaptor::reverse(va));
    }
    for (; i < n; ++i) {
      swapPixel(pa + static_cast<ptrdiff_t>(i) * kChannels,
                pb + static_cast<ptrdiff_t>(n - 1 - i) * kChannels, kChannels);
    }
  }

  // Pixel n-1-i of `dst` becomes pixel i of `src`, for i = 0 .. n-1. The lines
  // are disjoint.
  static void reverseMoveLine(T* dst, const T* src, int n) {
    auto* pd = reinterpret_cast<uint8_t*>(dst);
    const auto* ps = reinterpret_cast<const uint8_t*>(src);
    int i = 0;
    for (; i + kStep <= n; i += kStep) {
      const typename Adaptor::Vector v = Adaptor::load(ps + static_cast<ptrdiff_t>(i) * kChannels);
      Adaptor::store(pd + static_cast<ptrdiff_t>(n - i - kStep) * kChannels, Adaptor::reverse(v));
    }
    for (; i < n; ++i) {
      copyPixel(ps + static_cast<ptrdiff_t>(i) * kChannels,
                pd + static_cast<ptrdiff_t>(n - 1 - i) * kChannels, kChannels);
    }
  }
};

}  // namespace qel::neon::imgproc::internal_rotate_v00
