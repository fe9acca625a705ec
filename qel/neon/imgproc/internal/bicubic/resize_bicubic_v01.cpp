/*
 * Resizes a one-channel byte image with a four-tap cubic filter, in strips of kBlock output rows.
 * Each strip is filtered vertically into a scratch buffer that keeps the kBlock results of a
 * source column side by side, then horizontally from there into the output, with rounding to bytes
 * after both passes. Column taps and weights are computed once and shared by all strips, while row
 * taps and weights are computed per strip.
 */
#include "qel/neon/imgproc/internal/bicubic/resize_bicubic_v01.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <memory>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr int kTaps = 4;
constexpr int kWeightShift = 11;  // Q11: 2048 = 1.0

// Repeats the edge sample for taps outside the image: with n = 10, -2 gives 0 and 11 gives 9. n
// must be at least 1.
int clampIndex(int i, int n) { return std::min(std::max(i, 0), n - 1); }

int16_t toQ11(float w) { return static_cast<int16_t>(std::round(w * 2048.0f)); }

// Transposes an 8x8 byte block held as 8 rows in place.
void transpose8x8(uint8x8_t v[8]) {
  // Each of the three rounds pairs elements twice as wide as the last. After this one, val[0]
  // holds the even columns of a row pair and val[1] the odd ones.
  const uint8x8x2_t b01 = vtrn_u8(v[0], v[1]);
  const uint8x8x2_t b23 = vtrn_u8(v[2], v[3]);
  const uint8x8x2_t b45 = vtrn_u8(v[4], v[5]);
  const uint8x8x2_t b67 = vtrn_u8(v[6], v[7]);

  const uint16x4x2_t h02 =
      vtrn_u16(vreinterpret_u16_u8(b01.val[0]), vreinterpret_u16_u8(b23.val[0]));
  const uint16x4x2_t h13 =
      vtrn_u16(vreinterpret_u16_u8(b01.val[1]), vreinterpret_u16_u8(b23.val[1]));
  const uint16x4x2_t h46 =
      vtrn_u16(vreinterpret_u16_u8(b45.val[0]), vreinterpret_u16_u8(b67.val[0]));
  const uint16x4x2_t h57 =
      vtrn_u16(vreinterpret_u16_u8(b45.val[1]), vreinterpret_u16_u8(b67.val[1]));

  // h02.val[0] holds columns 0 and 4 of rows 0 to 3, and h46.val[0] the same columns of rows 4 to
  // 7, so this pairing completes both columns.
  const uint32x2x2_t w04 =
      vtrn_u32(vreinterpret_u32_u16(h02.val[0]), vreinterpret_u32_u16(h46.val[0]));
  const uint32x2x2_t w15 =
      vtrn_u32(vreinterpret_u32_u16(h13.val[0]), vreinterpret_u32_u16(h57.val[0]));
  const uint32x2x2_t w26 =
      vtrn_u32(vreinterpret_u32_u16(h02.val[1]), vreinterpret_u32_u16(h46.val[1]));
  const uint32x2x2_t w37 =
      vtrn_u32(vreinterpret_u32_u16(h13.val[1]), vreinterpret_u32_u16(h57.val[1]));

  v[0] = vreinterpret_u8_u32(w04.val[0]);
  v[1] = vreinterpret_u8_u32(w15.val[0]);
  v[2] = vreinterpret_u8_u32(w26.val[0]);
  v[3] = vreinterpret_u8_u32(w37.val[0]);
  v[4] = vreinterpret_u8_u32(w04.val[1]);
  v[5] = vreinterpret_u8_u32(w15.val[1]);
  v[6] = vreinterpret_u8_u32(w26.val[1]);
  v[7] = vreinterpret_u8_u32(w37.val[1]);
}

// Adds weight * sample for 8 samples into two 32-bit accumulators.
void accumulate(int32x4_t& low, int32x4_t& high, uint8x8_t samples, int16_t weight) {
  // Samples are at most 255, so reading the widened values as signed keeps them intact and lets
  // negative weights multiply directly.
  const int16x8_t wide = vreinterpretq_s16_u16(vmovl_u8(samples));
  low = vmlal_n_s16(low, vget_low_s16(wide), weight);
  high = vmlal_n_s16(high, vget_high_s16(wide), weight);
}

// min(255, (max(0, sum) + 1024) >> 11) for 8 sums.
uint8x8_t narrowQ11(int32x4_t low, int32x4_t high) {
  const int32x4_t zero = vdupq_n_s32(0);
  // This shift rounds and saturates to 16 bits, and the final narrowing saturates to 8: a sum of
  // 614400 becomes 300 and then 255.
  const uint16x4_t lo = vqrshrun_n_s32(vmaxq_s32(low, zero), kWeightShift);
  const uint16x4_t hi = vqrshrun_n_s32(vmaxq_s32(high, zero), kWeightShift);
  return vqmovn_u16(vcombine_u16(lo, hi));
}

}  // namespace

using Body = ResizeBicubicUniversal<unsigned char, 1, 1, 0>;

BicubicSourcePosition Body::sourcePosition(int i, float scale) {
  const float s = static_cast<float>(i) + 0.5f;
  // Pixel centres are aligned: at scale 2, output 0 maps to 0.5, giving index 0 and fraction 0.5.
  // At scale 0.5 it maps to -0.25, where floor gives index -1 and fraction 0.75; truncation would
  // leave a negative fraction.
  const float pos = std::fmaf(s, scale, -0.5f);
  const float d = std::floor(pos);
  return {static_cast<int32_t>(d), pos - d};
}

std::array<int16_t, 4> Body::calculateInterpolatedCoeffs(const float frac) {
  // A tiny negative position can round to a fraction of exactly 1, so the upper bound is included.
  assert(0.f <= frac && frac <= 1.f);
  // Cubic convolution weights with parameter -0.75, for the taps from index - 1 to index + 2. A
  // fraction of 0.5 gives -192, 1216, 1216 and -192, which sum to 2048; a fraction of 0 gives the
  // sample at index alone.
  const float t2 = frac * frac;
  const float t3 = t2 * frac;
  const float a = frac * 0.75f;
  const float wm1 = std::fmaf(-0.75f, t3, (1.5f * t2) - a);
  const float w0 = std::fmaf(1.25f, t3, (-2.25f * t2) + 1.0f);
  const float wp1 = std::fmaf(-1.25f, t3, (1.5f * t2) + a);
  const float wp2 = (t3 - t2) * 0.75f;
  return {toQ11(wm1), toQ11(w0), toQ11(wp1), toQ11(wp2)};
}

void Body::verticalPass(const unsigned char* const rows[kBlock][4],
                        const int16_t weights[kBlock][4], int srcW, unsigned char* columns) {
  for (int x0 = 0;; x0 += kBlock) {
    // The last block is pulled back to end at the right edge: for 20 columns in blocks of 8 the
    // starts are 0, 8 and 12, and columns 12 to 15 are rewritten with the same values. srcW must
    // be at least kBlock, or the start would be negative.
    if (x0 > srcW - kBlock) x0 = srcW - kBlock;
    uint8x8_t block[kBlock];
    for (int r = 0; r < kBlock; ++r) {
      int32x4_t low = vdupq_n_s32(0);
      int32x4_t high = vdupq_n_s32(0);
      for (int k = 0; k < kTaps; ++k) {
        accumulate(low, high, vld1_u8(rows[r][k] + x0), weights[r][k]);
      }
      block[r] = narrowQ11(low, high);
    }
    transpose8x8(block);  // now one vector per source column, holding the 8 rows
    for (int c = 0; c < kBlock; ++c) {
      // Source column x is stored at x * kBlock, which lets horizontalPass fetch one tap for a
      // whole strip of rows with a single load.
      vst1_u8(columns + static_cast<ptrdiff_t>(x0 + c) * kBlock, block[c]);
    }
    if (x0 == srcW - kBlock) break;
  }
}

void Body::horizontalPass(const unsigned char* columns, const int16_t* columnWeights,
                          const int32_t* columnTaps, int dstW, unsigned char* dst,
                          int dstStride) {
  for (int x0 = 0;; x0 += kBlock) {
    // The same overlap as in verticalPass, so dstW must also be at least kBlock.
    if (x0 > dstW - kBlock) x0 = dstW - kBlock;
    uint8x8_t block[kBlock];
    for (int c = 0; c < kBlock; ++c) {
      const int x = x0 + c;
      int32x4_t low = vdupq_n_s32(0);
      int32x4_t high = vdupq_n_s32(0);
      for (int k = 0; k < kTaps; ++k) {
        // Taps were clamped to the source width when the table was built, so edge columns need no
        // special case here.
        const unsigned char* column =
            columns + static_cast<ptrdiff_t>(columnTaps[x * kTaps + k]) * kBlock;
        accumulate(low, high, vld1_u8(column), columnWeights[x * kTaps + k]);
      }
      block[c] = narrowQ11(low, high);
    }
    transpose8x8(block);  // now one vector per output row, holding 8 columns
    for (int r = 0; r < kBlock; ++r) {
      vst1_u8(dst + static_cast<ptrdiff_t>(r) * dstStride + x0, block[r]);
    }
    if (x0 == dstW - kBlock) break;
  }
}

void Body::resizeImplementationRows(const unsigned char* src, unsigned char* dst, int srcW,
                                    int srcH, int srcStride, int dstW, int dstStride, float scaleY,
                                    int firstRow, const int16_t* columnWeights,
                                    const int32_t* columnTaps, unsigned char* columns) {
  const unsigned char* rows[kBlock][4];
  int16_t weights[kBlock][4];
  for (int r = 0; r < kBlock; ++r) {
    const BicubicSourcePosition p = sourcePosition(firstRow + r, scaleY);
    const std::array<int16_t, 4> w = calculateInterpolatedCoeffs(p.frac);
    for (int k = 0; k < kTaps; ++k) {
      // Index -1 asks for rows -2 to 1, which clamp to 0, 0, 0 and 1.
      const int sy = clampIndex(p.index - 1 + k, srcH);
      rows[r][k] = src + static_cast<ptrdiff_t>(sy) * srcStride;
      weights[r][k] = w[k];
    }
  }
  verticalPass(rows, weights, srcW, columns);
  horizontalPass(columns, columnWeights, columnTaps, dstW,
                 dst + static_cast<ptrdiff_t>(firstRow) * dstStride, dstStride);
}

void Body::resizeImplementation(const unsigned char* src, unsigned char* dst, int srcW, int srcH,
                                int srcStride, int dstW, int dstH, int dstStride, float scaleX,
                                float scaleY) {
  const size_t entries = static_cast<size_t>(dstW) * kTaps;
  std::unique_ptr<int16_t[]> columnWeights(new int16_t[entries]());
  std::unique_ptr<int32_t[]> columnTaps(new int32_t[entries]());
  for (int x = 0; x < dstW; ++x) {
    const BicubicSourcePosition p = sourcePosition(x, scaleX);
    const std::array<int16_t, 4> w = calculateInterpolatedCoeffs(p.frac);
    for (int k = 0; k < kTaps; ++k) {
      columnWeights[static_cast<size_t>(x) * kTaps + k] = w[k];
      columnTaps[static_cast<size_t>(x) * kTaps + k] = clampIndex(p.index - 1 + k, srcW);
    }
  }
  // Holds one strip of vertical results; each strip overwrites it completely before reading it.
  std::unique_ptr<unsigned char[]> columns(
      new unsigned char[static_cast<size_t>(srcW) * kBlock]());

  for (int y0 = 0;; y0 += kBlock) {
    // The final strip may recompute rows already written, and every strip reads src afresh, so dst
    // must not overlap src. dstH must be at least kBlock.
    if (y0 > dstH - kBlock) y0 = dstH - kBlock;
    resizeImplementationRows(src, dst, srcW, srcH, srcStride, dstW, dstStride, scaleY, y0,
                             columnWeights.get(), columnTaps.get(), columns.get());
    if (y0 == dstH - kBlock) break;
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
