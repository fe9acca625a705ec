// Fixed-ratio nearest-neighbour kernels for interleaved three-channel 8-bit
// images. P : Q is source size : output size on both axes; output pixel (x, y)
// takes source pixel (floor(x * P / Q), floor(y * P / Q)) in exact integers.
//
// Each row is done in whole blocks of 32 pixels (output pixels for the
// reductions and 3:2, source pixels for the enlargements) by de-interleaving
// loads and byte table lookups, and the rest pixel by pixel; both give the
// same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v00 {

namespace nearest_fixed_detail {

constexpr int kChannels = 3;
constexpr int kBlockPixels = 32;

using Lanes = std::array<uint8_t, 16>;

// Lane j of output vector `vector` takes the source pixel at
// (sourceNumerator * (16 * vector + j)) / sourceDenominator - firstSource.
constexpr Lanes lookupLanes(int vector, int sourceNumerator, int sourceDenominator,
                            int firstSource) {
  Lanes lanes{};
  for (int j = 0; j < 16; ++j) {
    lanes[static_cast<size_t>(j)] =
        static_cast<uint8_t>(sourceNumerator * (16 * vector + j) / sourceDenominator - firstSource);
  }
  return lanes;
}

// Byte table lookup over `count` consecutive 16-byte vectors starting at
// `table`; lanes with an index beyond the table give 0.
template <int Count>
inline uint8x16_t lookup(const uint8x16_t* table, uint8x16_t index) {
  static_assert(Count >= 1 && Count <= 4, "table of one to four vectors");
  if constexpr (Count == 1) {
    return vqtbl1q_u8(table[0], index);
  } else if constexpr (Count == 2) {
    uint8x16x2_t t = {{table[0], table[1]}};
    return vqtbl2q_u8(t, index);
  } else if constexpr (Count == 3) {
    uint8x16x3_t t = {{table[0], table[1], table[2]}};
    return vqtbl3q_u8(t, index);
  } else {
    uint8x16x4_t t = {{table[0], table[1], table[2], table[3]}};
    return vqtbl4q_u8(t, index);
  }
}

// Loads `Groups` runs of 16 pixels from `src`, one byte vector per channel and run.
template <int Groups>
inline void loadChannels(const uint8_t* src, uint8x16_t (&planes)[kChannels][Groups]) {
  for (int g = 0; g < Groups; ++g) {
    const uint8x16x3_t run = vld3q_u8(src + 48 * g);
    planes[0][g] = run.val[0];
    planes[1][g] = run.val[1];
    planes[2][g] = run.val[2];
  }
}

inline void storePixels(uint8_t* dst, uint8x16_t c0, uint8x16_t c1, uint8x16_t c2) {
  const uint8x16x3_t run = {{c0, c1, c2}};
  vst3q_u8(dst, run);
}

inline void copyPixel(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, kChannels); }

}  // namespace nearest_fixed_detail

template <typename T, int Channels, int P, int Q>
struct ResizeNearestFixedCore;

// Reduction by P (2, 3 or 4): output pixel x of a row is source pixel P * x.
template <int P>
struct ResizeNearestFixedCore<unsigned char, 3, P, 1> {
  static_assert(P >= 2 && P <= 4, "reductions by 2, 3 or 4");

  static void processRow(const unsigned char* srcRow, unsigned char* dstRow, int outCount) {
    using namespace nearest_fixed_detail;
    const int blocks = outCount / kBlockPixels;
    for (int k = 0; k < blocks; ++k) {
      doBlock(srcRow + static_cast<ptrdiff_t>(kChannels) * kBlockPixels * P * k,
              dstRow + static_cast<ptrdiff_t>(kChannels) * kBlockPixels * k);
    }
    for (int x = blocks * kBlockPixels; x < outCount; ++x) doScalar(srcRow, dstRow, x);
  }

  static void doScalar(const unsigned char* srcRow, unsigned char* dstRow, int x) {
    using namespace nearest_fixed_detail;
    copyPixel(dstRow + static_cast<ptrdiff_t>(kChannels) * x,
              srcRow + static_cast<ptrdiff_t>(kChannels) * P * x);
  }

 private:
  // 32 output pixels from 32 * P source pixels.
  static void doBlock(const unsigned char* src, unsigned char* dst) {
    using namespace nearest_fixed_detail;
    static constexpr Lanes kEveryP = lookupLanes(0, P, 1, 0);
    const uint8x16_t index = vld1q_u8(kEveryP.data());
    uint8x16_t planes[kChannels][2 * P];
    loadChannels<2 * P>(src, planes);
    for (int half = 0; half < 2; ++half) {
      storePixels(dst + 48 * half, lookup<P>(&planes[0][P * half], index),
                  lookup<P>(&planes[1][P * half], index), lookup<P>(&planes[2][P * half], index));
    }
  }
};

// Enlargement by Q (2, 3 or 4): source pixel x fills output pixels Q*x to
// Q*x + Q - 1 of each of the Q output rows.
template <int Q>
struct ResizeNearestFixedCore<unsigned char, 3, 1, Q> {
  static_assert(Q >= 2 && Q <= 4, "enlargements by 2, 3 or 4");
  using Rows = std::array<unsigned char*, Q>;

  static void processRow(const unsigned char* srcRow, const Rows& dstRows, int srcCount) {
    using namespace nearest_fixed_detail;
    const int blocks = srcCount / kBlockPixels;
    for (int k = 0; k < blocks; ++k) doBlock(srcRow, dstRows, k);
    for (int x = blocks * kBlockPixels; x < srcCount; ++x) doScalar(srcRow, dstRows, x);
  }

  static void doScalar(const unsigned char* srcRow, const Rows& dstRows, int x) {
    using namespace nearest_fixed_detail;
    const unsigned char* pixel = srcRow + static_cast<ptrdiff_t>(kChannels) * x;
    for (unsigned char* row : dstRows) {
      unsigned char* out = row + static_cast<ptrdiff_t>(kChannels) * Q * x;
      for (int r = 0; r < Q; ++r) copyPixel(out + kChannels * r, pixel);
    }
  }

 private:
  // Source pixels 32*k .. 32*k + 31 into 32 * Q output pixels of every row.
  static void doBlock(const unsigned char* srcRow, const Rows& dstRows, int k) {
    using namespace nearest_fixed_detail;
    constexpr int kOutVectors = 2 * Q;
    static constexpr std::array<Lanes, kOutVectors> kLanes = [] {
      std::array<Lanes, kOutVectors> lanes{};
      for (int m = 0; m < kOutVectors; ++m) lanes[static_cast<size_t>(m)] = lookupLanes(m, 1, Q, 0);
      return lanes;
    }();
    uint8x16_t planes[kChannels][2];
    loadChannels<2>(srcRow + static_cast<ptrdiff_t>(kChannels) * kBlockPixels * k, planes);
    uint8x16_t out[kChannels][kOutVectors];
    for (int m = 0; m < kOutVectors; ++m) {
      const uint8x16_t index = vld1q_u8(kLanes[static_cast<size_t>(m)].data());
      for (int c = 0; c < kChannels; ++c) out[c][m] = lookup<2>(planes[c], index);
    }
    const ptrdiff_t firstByte = static_cast<ptrdiff_t>(kChannels) * kBlockPixels * Q * k;
    for (unsigned char* row : dstRows) {
      for (int m = 0; m < kOutVectors; ++m) {
        storePixels(row + firstByte + 48 * m, out[0][m], out[1][m], out[2][m]);
      }
    }
  }
};

// Reduction to two thirds: output pixel x takes source pixel floor(3x / 2).
template <>
struct ResizeNearestFixedCore<unsigned char, 3, 3, 2> {
  static void processRow(const unsigned char* srcRow, unsigned char* dstRow, int outCount) {
    using namespace nearest_fixed_detail;
    const int blocks = outCount / kBlockPixels;
    for (int k = 0; k < blocks; ++k) {
      doBlock(srcRow + static_cast<ptrdiff_t>(kChannels) * 48 * k,
              dstRow + static_cast<ptrdiff_t>(kChannels) * kBlockPixels * k);
    }
    for (int x = blocks * kBlockPixels; x < outCount; ++x) doScalar(srcRow, dstRow, x);
  }

  static void doScalar(const unsigned char* srcRow, unsigned char* dstRow, int x) {
    using namespace nearest_fixed_detail;
    copyPixel(dstRow + static_cast<ptrdiff_t>(kChannels) * x,
              srcRow + static_cast<ptrdiff_t>(kChannels) * (3 * static_cast<ptrdiff_t>(x) / 2));
  }

 private:
  // 32 output pixels from 48 source pixels, lanes 0, 1, 3, 4, ..., 45, 46.
  static void doBlock(const unsigned char* src, unsigned char* dst) {
    using namespace nearest_fixed_detail;
    static constexpr Lanes kLow = lookupLanes(0, 3, 2, 0);
    static constexpr Lanes kHigh = lookupLanes(1, 3, 2, 0);
    const uint8x16_t low = vld1q_u8(kLow.data());
    const uint8x16_t high = vld1q_u8(kHigh.data());
    uint8x16_t planes[kChannels][3];
    loadChannels<3>(src, planes);
    storePixels(dst, lookup<3>(planes[0], low), lookup<3>(planes[1], low),
                lookup<3>(planes[2], low));
    storePixels(dst + 48, lookup<3>(planes[0], high), lookup<3>(planes[1], high),
                lookup<3>(planes[2], high));
  }
};

// One fixed-ratio kernel: the row loop around its core. Returns 0.
//  - P:1 reads srcW and srcH and writes floor(srcW / P) pixels in one output
//    row for each source row 0, P, 2P, ... below srcH.
//  - 1:Q reads srcW and srcH and writes Q * srcW pixels in Q rows per source row.
//  - 3:2 reads dstW and dstH.
template <typename T, int Channels, int Unused, int P, int Q, typename Core>
struct ResizeNearestFixed {
  static int resize(const T* src, T* dst, int srcW, int srcH, int dstW, int dstH, int srcStride,
                    int dstStride) {
    (void)srcW;
    (void)srcH;
    (void)dstW;
    (void)dstH;
    if constexpr (Q == 1) {
      for (int sy = 0; sy < srcH; sy += P) {
        Core::processRow(src + static_cast<ptrdiff_t>(sy) * srcStride,
                         dst + static_cast<ptrdiff_t>(sy / P) * dstStride, srcW / P);
      }
    } else if constexpr (P == 1) {
      for (int sy = 0; sy < srcH; ++sy) {
        std::array<T*, Q> rows;
        for (int r = 0; r < Q; ++r) {
          rows[static_cast<size_t>(r)] =
              dst + (static_cast<ptrdiff_t>(Q) * sy + r) * static_cast<ptrdiff_t>(dstStride);
        }
        Core::processRow(src + static_cast<ptrdiff_t>(sy) * srcStride, rows, srcW);
      }
    } else {
      for (int y = 0; y < dstH; ++y) {
        const ptrdiff_t sy = static_cast<ptrdiff_t>(P) * y / Q;
        Core::processRow(src + sy * srcStride, dst + static_cast<ptrdiff_t>(y) * dstStride, dstW);
      }
    }
    return 0;
  }
};

}  // namespace qel::neon::imgproc::internal_resize_v00
