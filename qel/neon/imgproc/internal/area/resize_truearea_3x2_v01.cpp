/*
 * Reduces an image to two thirds in both directions by working on groups of three source rows that
 * give two output rows. Each source row is first reduced horizontally to 32-bit sums with weights
 * 2 and 1, then pairs of these rows are blended with weights 2 and 1 and divided by nine. The
 * middle row's sums serve both output rows, so two buffers are enough, provided the first output
 * row is written before its buffer is refilled. Vector loops and scalar tails use the same
 * arithmetic.
 */
#include "qel/neon/imgproc/internal/area/resize_truearea_3x2_v01.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr int kChannels = 3;
constexpr int kStep = 16;  // output pixels per vector step (24 source pixels)
// 2^20 / 9 rounded down: 9 * 116508 = 1048572, which is 4 short of 2^20.
constexpr uint32_t kNinthQ20 = 116508;

// Byte positions of the first, middle and last pixel of each source triplet
// within a 24-pixel run of one channel.
constexpr uint8_t kTripletFirst[8] = {0, 3, 6, 9, 12, 15, 18, 21};
constexpr uint8_t kTripletMiddle[8] = {1, 4, 7, 10, 13, 16, 19, 22};
constexpr uint8_t kTripletLast[8] = {2, 5, 8, 11, 14, 17, 20, 23};

// Column x: twice its heavy pixel ceil(1.5 x) plus its light neighbour (the
// next pixel for even x, the previous one for odd x).
uint32_t columnSum(const unsigned char* row, int x, int c) {
  // Columns 0, 1, 2, 3 have heavy pixels 0, 2, 3, 5 and light pixels 1, 1, 4, 4, so the middle
  // pixel of each triplet is shared by two columns.
  const ptrdiff_t heavy = (3 * static_cast<ptrdiff_t>(x) + 1) / 2;
  const ptrdiff_t light = x % 2 == 0 ? heavy + 1 : heavy - 1;
  return 2u * row[kChannels * heavy + c] + row[kChannels * light + c];
}

// Stores 16 sums of one channel (two vectors of eight) interleaved with the
// other channels' sums.
void storeInterleaved(uint32_t* out, const uint16x8_t (&low)[kChannels],
                      const uint16x8_t (&high)[kChannels]) {
  const uint16x8_t* halves[2] = {low, high};
  for (int h = 0; h < 2; ++h) {
    uint32x4x3_t first;
    uint32x4x3_t second;
    for (int c = 0; c < kChannels; ++c) {
      // Widened to 32 bits because writeRow multiplies the blended sums by a 17-bit constant.
      first.val[c] = vmovl_u16(vget_low_u16(halves[h][c]));
      second.val[c] = vmovl_u16(vget_high_u16(halves[h][c]));
    }
    vst3q_u32(out + 24 * h, first);
    vst3q_u32(out + 24 * h + 12, second);
  }
}

// Each step reads exactly 72 bytes, 48 and then 24, so it does not run past its 24 source pixels.
// Steps start at an even column, which keeps the heavy and light pattern aligned with the
// triplets.
void horizontalSums(const unsigned char* row, uint32_t* sums, int dstW) {
  const uint8x8_t first = vld1_u8(kTripletFirst);
  const uint8x8_t middle = vld1_u8(kTripletMiddle);
  const uint8x8_t last = vld1_u8(kTripletLast);
  const int steps = dstW / kStep;
  for (int s = 0; s < steps; ++s) {
    const unsigned char* in = row + static_cast<ptrdiff_t>(72) * s;
    const uint8x16x3_t head = vld3q_u8(in);
    const uint8x8x3_t rest = vld3_u8(in + 48);
    uint16x8_t low[kChannels];
    uint16x8_t high[kChannels];
    for (int c = 0; c < kChannels; ++c) {
      // Indices go up to 23, so the zero upper half only fills the register and is not selected.
      const uint8x16x2_t run = {{head.val[c], vcombine_u8(rest.val[c], vdup_n_u8(0))}};
      const uint8x8_t a = vqtbl2_u8(run, first);
      const uint8x8_t b = vqtbl2_u8(run, middle);
      const uint8x8_t d = vqtbl2_u8(run, last);
      // Even columns weigh the triplet's first pixel twice, odd columns its last; both add the
      // middle pixel once. Zipping restores column order, 0..7 in low and 8..15 in high.
      const uint16x8_t even = vaddw_u8(vshll_n_u8(a, 1), b);
      const uint16x8_t odd = vaddw_u8(vshll_n_u8(d, 1), b);
      low[c] = vzip1q_u16(even, odd);
      high[c] = vzip2q_u16(even, odd);
    }
    storeInterleaved(sums + static_cast<ptrdiff_t>(48) * s, low, high);
  }
  for (int x = steps * kStep; x < dstW; ++x) {
    for (int c = 0; c < kChannels; ++c) sums[kChannels * x + c] = columnSum(row, x, c);
  }
}

uint8_t ninth(uint32_t sum) {
  // The largest sum, 9 * 255 = 2295, gives a product of 267385860, well within 32 bits, and a
  // result of 255.
  const uint32_t v = (sum * kNinthQ20 + (1u << 19)) >> 20;
  return static_cast<uint8_t>(v < 255u ? v : 255u);
}

// out[i] = min(255, (S * 116508 + 2^19) >> 20), S = fa * a[i] + fb * b[i].
void writeRow(const uint32_t* a, uint32_t fa, const uint32_t* b, uint32_t fb, unsigned char* out,
              int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    uint16x4_t narrowed[4];
    for (int q = 0; q < 4; ++q) {
      // Channels need no separation here, since every interleaved value gets the same row weights.
      const uint32x4_t s =
          vmlaq_n_u32(vmulq_n_u32(vld1q_u32(a + i + 4 * q), fa), vld1q_u32(b + i + 4 * q), fb);
      narrowed[q] = vqmovn_u32(vrshrq_n_u32(vmulq_n_u32(s, kNinthQ20), 20));
    }
    const uint8x8_t lo = vqmovn_u16(vcombine_u16(narrowed[0], narrowed[1]));
    const uint8x8_t hi = vqmovn_u16(vcombine_u16(narrowed[2], narrowed[3]));
    vst1q_u8(out + i, vcombine_u8(lo, hi));
  }
  for (; i < count; ++i) out[i] = ninth(fa * a[i] + fb * b[i]);
}

}  // namespace

void TrueResizeAreaSpecialisation<unsigned char, 3, 1, 0, false, 2, 3>::resizeInternal(
    const unsigned char* src, unsigned char* dst, int srcW, int dstW, int dstH, int srcStride,
    int dstStride) {
  (void)srcW;
  const size_t values = static_cast<size_t>(kChannels) * static_cast<size_t>(dstW);
  std::unique_ptr<uint32_t[]> firstBuffer(new uint32_t[values]());
  std::unique_ptr<uint32_t[]> secondBuffer(new uint32_t[values]());
  uint32_t* first = firstBuffer.get();
  uint32_t* second = secondBuffer.get();
  const int count = static_cast<int>(values);
  const auto sourceRow = [&](ptrdiff_t r) { return src + r * srcStride; };
  const auto outputRow = [&](ptrdiff_t y) { return dst + y * dstStride; };

  for (ptrdiff_t k = 0; 2 * k < dstH; ++k) {
    horizontalSums(sourceRow(3 * k), first, dstW);
    horizontalSums(sourceRow(3 * k + 1), second, dstW);
    writeRow(first, 2, second, 1, outputRow(2 * k), count);
    if (2 * k + 1 >= dstH) break;  // only for a direct call with an odd height
    // Overwrites the sums of row 3k, which are no longer needed; second still holds the middle
    // row.
    horizontalSums(sourceRow(3 * k + 2), first, dstW);
    writeRow(second, 1, first, 2, outputRow(2 * k + 1), count);
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
