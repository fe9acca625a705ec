// One-channel box filter for radii 3 .. 127 with running sums: per column a
// running vertical sum gains the entering row and loses the leaving row; per
// row a running horizontal sum gains the entering column and loses the
// leaving one. The cost per pixel does not grow with the radius. Only the 2r
// border rows and columns need reflected indices; they come from four tables
// of 3r + 1 entries (top rows reflect(i - r), bottom rows
// reflect(height - 2r + i), left and right columns likewise).
//
// The running sums need width and height of at least 2r + 1; smaller images
// take the direct body. Strides are positive; buffers are separate (the
// leaving rows are read from the source after earlier rows were written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/extension/neon/internal/boxFilter_common.h"
#include "qel/extension/neon/internal/boxFilter_direct.h"
#include "qel/qel_types.h"
#include "qel_neon.h"

namespace qel_extension::neon::detail20201023 {

using internal_boxFilter_v00::boxFilterDirect;
using internal_boxFilter_v00::kMaxRadius;
using internal_boxFilter_v00::normalizeEight;
using internal_boxFilter_v00::normalizeSum;
using internal_boxFilter_v00::reflect101;
using internal_boxFilter_v00::windowReciprocal;

constexpr int kMaxTableEntries = 3 * kMaxRadius + 1;

template <typename T, qel::BorderType Border, bool kNormalize>
struct boxFilter_u8_u8_impl {
  static_assert(sizeof(T) == 1, "8-bit samples only");
  static_assert(Border == qel::BorderType::REFLECT_101 && kNormalize, "normalised reflect-101 only");

  // Reflected indices `origin + i` for i = 0 .. 3r.
  struct IndexTable {
    int entry[kMaxTableEntries];
    IndexTable(int origin, int length, int radius) {
      for (int i = 0; i <= 3 * radius; ++i) entry[i] = reflect101(origin + i, length);
    }
  };

  int operator()(const T* src, T* dst, int width, int height, int srcStride, int dstStride,
                 int radius, int reserved) const {
    (void)reserved;
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    if (width < 2 * radius + 1 || height < 2 * radius + 1) {
      boxFilterDirect(s, d, width, height, srcStride, dstStride, radius);
      return 0;
    }
    const IndexTable top(-radius, height, radius);
    const IndexTable bottom(height - 2 * radius, height, radius);
    const IndexTable left(-radius, width, radius);
    const IndexTable right(width - 2 * radius, width, radius);
    std::unique_ptr<uint16_t[]> running(new uint16_t[static_cast<size_t>(width)]());
    std::unique_ptr<uint16_t[]> current(new uint16_t[static_cast<size_t>(width)]());
    const float reciprocal = windowReciprocal(radius);
    auto row = [&](int y) { return s + static_cast<ptrdiff_t>(y) * srcStride; };
    auto outRow = [&](int y) { return d + static_cast<ptrdiff_t>(y) * dstStride; };

    procTopBorder(s, srcStride, d, dstStride, width, radius, top.entry, left.entry, right.entry,
                  running.get(), current.get(), reciprocal);
    for (int y = radius; y < height - radius; ++y) {
      advanceColumnSums(running.get(), current.get(), row(y + radius), row(y - radius), width);
      boxFilterForCol(current.get(), outRow(y), width, radius, left.entry, right.entry, reciprocal);
    }
    for (int i = 0; i < radius; ++i) {
      advanceColumnSums(running.get(), current.get(), row(bottom.entry[i + 2 * radius]),
                        row(bottom.entry[i]), width);
      boxFilterForCol(current.get(), outRow(height - radius + i), width, radius, left.entry,
                      right.entry, reciprocal);
    }
    return 0;
  }

  // The first r output rows: the running sums start from rows -r .. r-1.
  static void procTopBorder(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride,
                            int width, int radius, const int* top, const int* left,
                            const int* right, uint16_t* running, uint16_t* current,
                            float reciprocal) {
    auto row = [&](int y) { return src + static_cast<ptrdiff_t>(y) * srcStride; };
    for (int k = 0; k < 2 * radius; ++k) addRow(running, row(top[k]), width);
    for (int j = 0; j < radius; ++j) {
      advanceColumnSums(running, current, row(top[j + 2 * radius]), row(top[j]), width);
      boxFilterForCol(current, dst + static_cast<ptrdiff_t>(j) * dstStride, width, radius, left,
                      right, reciprocal);
    }
  }

  // The horizontal pass of one row of column sums V.
  static void boxFilterForCol(const uint16_t* V, uint8_t* out, int width, int radius,
                              const int* left, const int* right, float reciprocal) {
    int32_t sum = 0;
    for (int k = 0; k < 2 * radius; ++k) sum += V[left[k]];
    for (int x = 0; x <= radius; ++x) {
      sum += V[left[x + 2 * radius]];
      out[x] = normalizeSum(sum, reciprocal);
      sum -= V[left[x]];
    }
    const int middleEnd = width - radius;
    int x = radius + 1;
    for (; x + 8 <= middleEnd; x += 8) {
      const int32_t previous = sum + V[x - 1 - radius];
      const int32_t last = emitEightByPrefixSums(V, x, radius, previous, out + x, reciprocal);
      sum = last - V[x + 7 - radius];
    }
    for (; x < middleEnd; ++x) {
      sum += V[x + radius];
      out[x] = normalizeSum(sum, reciprocal);
      sum -= V[x - radius];
    }
    for (int i = 0; i < radius; ++i) {
      sum += V[right[2 * radius + i]];
      out[width - radius + i] = normalizeSum(sum, reciprocal);
      sum -= V[right[i]];
    }
  }

 private:
  static void addRow(uint16_t* sums, const uint8_t* row, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
      const uint8x16_t v = vld1q_u8(row + x);
      vst1q_u16(sums + x, vaddw_u8(vld1q_u16(sums + x), vget_low_u8(v)));
      vst1q_u16(sums + x + 8, vaddw_high_u8(vld1q_u16(sums + x + 8), v));
    }
    for (; x < width; ++x) sums[x] = static_cast<uint16_t>(sums[x] + row[x]);
  }

  // current = running + entering; running = current - leaving.
  static void advanceColumnSums(uint16_t* running, uint16_t* current, const uint8_t* entering,
                                const uint8_t* leaving, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
      const uint8x16_t in = vld1q_u8(entering + x);
      const uint8x16_t out = vld1q_u8(leaving + x);
      const uint16x8_t lo = vaddw_u8(vld1q_u16(running + x), vget_low_u8(in));
      const uint16x8_t hi = vaddw_high_u8(vld1q_u16(running + x + 8), in);
      vst1q_u16(current + x, lo);
      vst1q_u16(current + x + 8, hi);
      vst1q_u16(running + x, vsubw_u8(lo, vget_low_u8(out)));
      vst1q_u16(running + x + 8, vsubw_high_u8(hi, out));
    }
    for (; x < width; ++x) {
      current[x] = static_cast<uint16_t>(running[x] + entering[x]);
      running[x] = static_cast<uint16_t>(current[x] - leaving[x]);
    }
  }

  // Window sums of pixels x .. x+7 from the previous pixel's sum: each adds
  // column x+i+r and drops column x+i-r-1, accumulated by prefix sums.
  // Returns the sum of pixel x+7.
  static int32_t emitEightByPrefixSums(const uint16_t* V, int x, int radius, int32_t previous,
                                       uint8_t* out, float reciprocal) {
    const uint16x8_t entering = vld1q_u16(V + x + radius);
    const uint16x8_t leaving = vld1q_u16(V + x - radius - 1);
    int32x4_t lo = vreinterpretq_s32_u32(vsubl_u16(vget_low_u16(entering), vget_low_u16(leaving)));
    int32x4_t hi = vreinterpretq_s32_u32(vsubl_high_u16(entering, leaving));
    lo = prefixSum(lo);
    hi = prefixSum(hi);
    lo = vaddq_s32(lo, vdupq_n_s32(previous));
    hi = vaddq_s32(hi, vdupq_n_s32(vgetq_lane_s32(lo, 3)));
    vst1_u8(out, normalizeEight(lo, hi, reciprocal));
    return vgetq_lane_s32(hi, 3);
  }

  static int32x4_t prefixSum(int32x4_t v) {
    const int32x4_t zero = vdupq_n_s32(0);
    v = vaddq_s32(v, vextq_s32(zero, v, 3));
    return vaddq_s32(v, vextq_s32(zero, v, 2));
  }
};

}  // namespace qel_extension::neon::detail20201023
