// Overlap-safe copy of a rectangle of rows between two different start
// pointers. Widths count bytes, so one copy serves every channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qel::cpp::memory::internal_copyRect_v00 {

template <typename T>
struct Core {
  // Copies `rows` rows of `rowBytes` bytes from src (stride srcStride) to dst
  // (stride dstStride). The byte ranges may overlap; bytes of dst outside the
  // rows' first rowBytes bytes are never written.
  static void copyRectDifferentPtr(const T* src, T* dst, int rowBytes, int rows, int srcStride,
                                   int dstStride) {
    if (rows <= 0 || rowBytes <= 0) return;
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    const ptrdiff_t last = static_cast<ptrdiff_t>(rows) - 1;
    const uintptr_t srcBegin = reinterpret_cast<uintptr_t>(s);
    const uintptr_t srcEnd = srcBegin + last * srcStride + rowBytes;
    const uintptr_t dstBegin = reinterpret_cast<uintptr_t>(d);
    const uintptr_t dstEnd = dstBegin + last * dstStride + rowBytes;
    const bool packed = srcStride == rowBytes && dstStride == rowBytes;
    const size_t blockBytes = static_cast<size_t>(rows) * static_cast<size_t>(rowBytes);

    if (!(srcBegin < dstEnd && srcEnd > dstBegin)) {
      if (packed) {
        std::memcpy(d, s, blockBytes);
      } else {
        copyRows(s, d, rowBytes, rows, srcStride, dstStride);
      }
      return;
    }
    if (packed) {
      std::memmove(d, s, blockBytes);
      return;
    }
    const bool dstBelow = dstBegin < srcBegin;
    if (srcStride == dstStride) {
      dstBelow ? moveRowsForward(s, d, rowBytes, rows, srcStride, dstStride)
               : moveRowsBackward(s, d, rowBytes, rows, srcStride, dstStride);
    } else if (dstBelow && dstStride < srcStride) {
      moveRowsForward(s, d, rowBytes, rows, srcStride, dstStride);
    } else if (!dstBelow && srcStride < dstStride) {
      moveRowsBackward(s, d, rowBytes, rows, srcStride, dstStride);
    } else {
      copyThroughScratch(s, d, rowBytes, rows, srcStride, dstStride);
    }
  }

  // Row moves, row 0 first (safe when the rows move towards lower addresses).
  static void moveRowsForward(const uint8_t* s, uint8_t* d, int rowBytes, int rows,
                              int srcStride, int dstStride) {
    for (ptrdiff_t i = 0; i < rows; ++i) {
      std::memmove(d + i * dstStride, s + i * srcStride, static_cast<size_t>(rowBytes));
    }
  }

  // Row moves, last row first (safe when the rows move towards higher addresses).
  static void moveRowsBackward(const uint8_t* s, uint8_t* d, int rowBytes, int rows,
                               int srcStride, int dstStride) {
    for (ptrdiff_t i = static_cast<ptrdiff_t>(rows) - 1; i >= 0; --i) {
      std::memmove(d + i * dstStride, s + i * srcStride, static_cast<size_t>(rowBytes));
    }
  }

 private:
  static void copyRows(const uint8_t* s, uint8_t* d, int rowBytes, int rows, int srcStride,
                       int dstStride) {
    for (ptrdiff_t i = 0; i < rows; ++i) {
      std::memcpy(d + i * dstStride, s + i * srcStride, static_cast<size_t>(rowBytes));
    }
  }

  // No row order is safe: stage the rows in a scratch array laid out like the
  // destination, then copy them out.
  static void copyThroughScratch(const uint8_t* s, uint8_t* d, int rowBytes, int rows,
                                 int srcStride, int dstStride) {
    const size_t scratchBytes = static_cast<size_t>(rows) * static_cast<size_t>(dstStride);
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[scratchBytes]());
    copyRows(s, scratch.get(), rowBytes, rows, srcStride, dstStride);
    copyRows(scratch.get(), d, rowBytes, rows, dstStride, dstStride);
  }
};

}  // namespace qel::cpp::memory::internal_copyRect_v00
