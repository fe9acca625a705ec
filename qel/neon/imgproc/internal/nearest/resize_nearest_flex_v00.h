// Flexible-ratio nearest-neighbour resize of interleaved three-channel 8-bit
// images: the windowed bodies, their gather tables and the dispatcher that
// picks a windowed body or the portable body.
//
// A windowed body for window size N produces each block of 16 output pixels by
// byte table lookups into a window of 16*N consecutive source pixels. Output
// pixel i is always source column mIndices[i]: a block whose columns span 16*N
// source columns or more (single-precision rounding can make 16 consecutive
// outputs reach one column further than the ratio suggests) is written pixel
// by pixel instead.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "qel/core/dispatch_control.h"
#include "qel/cpp/imgproc/internal/resize_nearest_v00.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v00 {

// Gather tables of windowed body N, computed once per call for all rows.
template <typename T, int N>
struct FastGatherBase {
  static_assert(N >= 1 && N <= 16, "a window of 16*N pixels must be addressable by a byte");
  static constexpr unsigned long kWindowPixels = 16ul * static_cast<unsigned long>(N);

  // Takes ownership of the column index table (one entry per output column)
  // and derives the window base and the 16 in-window offsets of every whole
  // block of 16 output pixels.
  FastGatherBase(std::unique_ptr<unsigned long[]> indices, unsigned long dstW, unsigned long srcW)
      : mBlockCount(dstW / 16),
        mIndices(std::move(indices)),
        mBases(new unsigned long[mBlockCount]()),
        mOffsets(new unsigned char[16 * mBlockCount]()) {
    const unsigned long lastBase = srcW - kWindowPixels;  // wraps when srcW < 16*N: never clamps
    for (unsigned long b = 0; b < mBlockCount; ++b) {
      const unsigned long first = mIndices[16 * b];
      mBases[b] = first < lastBase ? first : lastBase;
      for (unsigned long j = 0; j < 16; ++j) {
        mOffsets[16 * b + j] = static_cast<unsigned char>(mIndices[16 * b + j] - mBases[b]);
      }
    }
  }

  // Whether every source column of block b lies inside its window. The column
  // table never decreases, so the last column of the block decides.
  bool blockFitsWindow(unsigned long b) const {
    return mIndices[16 * b + 15] - mBases[b] < kWindowPixels;
  }

  // Declaration order is release order reversed: offsets, bases, indices.
  unsigned long mBlockCount;
  std::unique_ptr<unsigned long[]> mIndices;
  std::unique_ptr<unsigned long[]> mBases;
  std::unique_ptr<unsigned char[]> mOffsets;
};

template <typename T, int Channels, int N>
struct FastGather;

// Gathers one block of 16 three-channel pixels from its window: the window is
// loaded as groups of 16 de-interleaved pixels; the first group is looked up
// with the offsets as they are, each later group k with the offsets lowered by
// 16*k, replacing only the lanes that fall inside that group.
template <int N>
struct FastGather<unsigned char, 3, N> : FastGatherBase<unsigned char, N> {
  using FastGatherBase<unsigned char, N>::FastGatherBase;

  void gatherBlock(const unsigned char* srcRow, unsigned char* dstRow, unsigned long b) const {
    const unsigned char* window = srcRow + 3 * this->mBases[b];
    const unsigned char* offsets = this->mOffsets.get() + 16 * b;
    const uint8x16_t lookup = vld1q_u8(offsets);
    const int lastGroup = offsets[15] / 16;  // offsets never decrease inside a block

    uint8x16x3_t group = vld3q_u8(window);
    uint8x16x3_t out;
    out.val[0] = vqtbl1q_u8(group.val[0], lookup);
    out.val[1] = vqtbl1q_u8(group.val[1], lookup);
    out.val[2] = vqtbl1q_u8(group.val[2], lookup);
    for (int k = 1; k <= lastGroup; ++k) {
      group = vld3q_u8(window + 48 * k);
      const uint8x16_t lowered = vsubq_u8(lookup, vdupq_n_u8(static_cast<uint8_t>(16 * k)));
      out.val[0] = vqtbx1q_u8(out.val[0], group.val[0], lowered);
      out.val[1] = vqtbx1q_u8(out.val[1], group.val[1], lowered);
      out.val[2] = vqtbx1q_u8(out.val[2], group.val[2], lowered);
    }
    vst3q_u8(dstRow + 48 * b, out);
  }
};

// Writes output pixels [from, to) of a row one at a time from the column table.
template <typename T, int Channels>
struct ResizeNearestWriter {
  static void writePixels(const T* srcRow, T* dstRow, const unsigned long* indices,
                          unsigned long from, unsigned long to) {
    for (unsigned long i = from; i < to; ++i) {
      std::memcpy(dstRow + Channels * i, srcRow + Channels * indices[i], Channels * sizeof(T));
    }
  }
};

// Copies the previous output row when two consecutive output rows take the
// same source row.
template <typename T, int Channels>
struct ResizeNearestLineDuplicator {
  static void duplicate(const T* previousRow, T* row, int dstW) {
    std::memmove(row, previousRow, static_cast<size_t>(dstW) * Channels * sizeof(T));
  }
};

// A windowed body: whole blocks through the gather, the rest one by one.
template <typename T, int Unused, typename Gather, typename Writer, typename Duplicator>
struct ResizeNearestFlex {
  static int resize(const T* src, T* dst, int srcW, int srcH, int dstW, int dstH, int srcStride,
                    int dstStride) {
    if (dstW < 1 || dstH < 1) return 0;
    const Gather gather(columnTable(srcW, dstW), static_cast<unsigned long>(dstW),
                        static_cast<unsigned long>(srcW));
    const unsigned long width = static_cast<unsigned long>(dstW);
    const unsigned long* indices = gather.mIndices.get();
    const float rowReciprocal = cpp::imgproc::internal_resize_v00::nearestReciprocal(dstH);
    int previousSourceRow = -1;
    for (int y = 0; y < dstH; ++y) {
      const int sy = cpp::imgproc::internal_resize_v00::nearestSourceIndex(y, srcH, rowReciprocal);
      T* dstRow = dst + static_cast<ptrdiff_t>(y) * dstStride;
      if (sy == previousSourceRow) {
        Duplicator::duplicate(dstRow - dstStride, dstRow, dstW);
        continue;
      }
      previousSourceRow = sy;
      const T* srcRow = src + static_cast<ptrdiff_t>(sy) * srcStride;
      for (unsigned long b = 0; b < gather.mBlockCount; ++b) {
        if (gather.blockFitsWindow(b)) {
          gather.gatherBlock(srcRow, dstRow, b);
        } else {
          Writer::writePixels(srcRow, dstRow, indices, 16 * b, 16 * b + 16);
        }
      }
      Writer::writePixels(srcRow, dstRow, indices, 16 * gather.mBlockCount, width);
    }
    return 0;
  }

 private:
  static std::unique_ptr<unsigned long[]> columnTable(int srcW, int dstW) {
    std::unique_ptr<unsigned long[]> indices(new unsigned long[static_cast<size_t>(dstW)]());
    const float reciprocal = cpp::imgproc::internal_resize_v00::nearestReciprocal(dstW);
    for (int i = 0; i < dstW; ++i) {
      indices[i] = static_cast<unsigned long>(
          cpp::imgproc::internal_resize_v00::nearestSourceIndex(i, srcW, reciprocal));
    }
    return indices;
  }
};

// The sixteen windowed bodies; entry N - 1 is the body for window size N.
template <typename T, int Channels, int Unused>
struct ResizeNearestFlexMantle {
  using Pixel = T;
  static constexpr int kMaxWindowBlocks = 16;

  template <int N>
  using Body = ResizeNearestFlex<T, 1, FastGather<T, Channels, N>, ResizeNearestWriter<T, Channels>,
                                 ResizeNearestLineDuplicator<T, Channels>>;

  using BodyFunction = int (*)(const T*, T*, int, int, int, int, int, int);

  // The body for window size n, 1 <= n <= 16.
  static BodyFunction body(int n) { return kBodies[static_cast<size_t>(n - 1)]; }

 private:
  template <size_t... I>
  static constexpr std::array<BodyFunction, sizeof...(I)> makeBodies(std::index_sequence<I...>) {
    return {{&Body<static_cast<int>(I) + 1>::resize...}};
  }
  static constexpr std::array<BodyFunction, kMaxWindowBlocks> kBodies =
      makeBodies(std::make_index_sequence<kMaxWindowBlocks>{});
};

// ceil(q) as an int, saturating beyond the 32-bit range.
inline int saturatingCeilToInt(float q) {
  const float up = std::ceil(q);
  if (!(up > static_cast<float>(std::numeric_limits<int>::min()))) {
    return std::numeric_limits<int>::min();
  }
  if (up >= 2147483648.0f) return std::numeric_limits<int>::max();
  return static_cast<int>(up);
}

// Chooses the windowed body for N = ceil(srcW / dstW) when 1 <= N <= 16 and
// the source row holds a whole window (srcW >= 16*N); the portable body
// otherwise. N is bounded before 16*N is formed.
template <typename Mantle, typename Portable>
struct ResizeNearestFlexDispatch {
  using T = typename Mantle::Pixel;

  static int resize(const T* src, T* dst, int srcW, int srcH, int dstW, int dstH, int srcStride,
                    int dstStride) {
    const float q = static_cast<float>(srcW) / static_cast<float>(dstW);
    const int n = saturatingCeilToInt(q);
    const bool windowed =
        !core::genericBodiesForced() && n >= 1 && n <= Mantle::kMaxWindowBlocks && srcW >= 16 * n;
    if (!windowed) return Portable::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
    return Mantle::body(n)(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v00
