// Copy of a rectangle given by byte and row offsets inside two strided
// buffers. Nothing is checked here; the checked crop in copyRect.h is the front.
#pragma once

#include <cstddef>

#include "qel/cpp/memory/internal/copyRect_v00.h"

namespace qel::cpp::memory::internal_copyRect_v01 {

// Policy: different start pointers go to the overlap-safe copy of `Inner`;
// a shared start pointer with different strides moves rows in the safe order.
template <typename T, bool kUnused, typename Inner>
struct Core {
  static void copyDifferentPtr(const T* src, T* dst, int rowBytes, int rows, int srcStride,
                               int dstStride) {
    Inner::copyRectDifferentPtr(src, dst, rowBytes, rows, srcStride, dstStride);
  }

  static void moveInPlace(T* start, int rowBytes, int rows, int srcStride, int dstStride) {
    auto* p = reinterpret_cast<uint8_t*>(start);
    if (srcStride > dstStride) {
      Inner::moveRowsForward(p, p, rowBytes, rows, srcStride, dstStride);
    } else if (srcStride < dstStride) {
      Inner::moveRowsBackward(p, p, rowBytes, rows, srcStride, dstStride);
    }
  }
};

// Copies `rows` rows of `rowBytes` bytes from (srcX bytes, srcY rows) of src to
// (dstX bytes, dstY rows) of dst. `width` is not used (callers pass the row
// length).
template <typename T, bool kUnused, typename CorePolicy>
void copyRect_v01(const T* src, T* dst, int width, int srcStride, int dstStride, int rowBytes,
                  int rows, int srcX, int srcY, int dstX, int dstY) {
  (void)width;
  if (rows <= 0) return;
  const T* srcStart = src + srcX + static_cast<ptrdiff_t>(srcY) * srcStride;
  T* dstStart = dst + dstX + static_cast<ptrdiff_t>(dstY) * dstStride;
  if (srcStart != dstStart) {
    CorePolicy::copyDifferentPtr(srcStart, dstStart, rowBytes, rows, srcStride, dstStride);
  } else if (srcStride != dstStride) {
    CorePolicy::moveInPlace(dstStart, rowBytes, rows, srcStride, dstStride);
  }
}

using ByteCore = Core<unsigned char, false, internal_copyRect_v00::Core<unsigned char>>;

// The byte instance every caller uses.
inline void copyBytes(const unsigned char* src, unsigned char* dst, int rowBytes, int rows,
                      int srcStride, int dstStride) {
  copyRect_v01<unsigned char, false, ByteCore>(src, dst, rowBytes, srcStride, dstStride, rowBytes,
                                              rows, 0, 0, 0, 0);
}

}  // namespace qel::cpp::memory::internal_copyRect_v01
