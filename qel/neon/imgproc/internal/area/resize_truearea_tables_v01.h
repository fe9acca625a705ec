// Coverage tables of one axis of the true-area resize: for every output
// position the partly covered source pixel at the start of its footprint (the
// lead) and at its end (the tail) with Q15 weights, and its wholly covered
// source pixels.
//
// Single-precision rounding of the footprint ends can give a footprint
// floor(scale) + 1 whole pixels, so the whole-pixel table has floor(scale) + 1
// planes and every covered pixel is counted.
//
// The tables are obtained from the free store in the order of the members
// (lead indices, whole pixels, tail indices, lead weights, tail weights) and
// released in the reverse order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qel::neon::imgproc::internal_resize_v01 {

// Covered fractions of 0.001 of a pixel or less are dropped.
constexpr float kTrueAreaMinFraction = 0.001f;

struct TrueAreaAxis {
  float scale = 0.0f;  // source length / output length
  size_t planes = 0;   // whole-pixel slots per output: floor(scale) + 1
  int length = 0;      // output length
  std::unique_ptr<int32_t[]> leadIndex;
  std::unique_ptr<int32_t[]> whole;  // slot k of output i at k * length + i; -1 when unused
  std::unique_ptr<int32_t[]> tailIndex;
  std::unique_ptr<uint16_t[]> leadWeight;
  std::unique_ptr<uint16_t[]> tailWeight;

  const int32_t* wholeSlot(size_t k) const { return whole.get() + k * static_cast<size_t>(length); }
};

// The tables for srcLen source pixels resampled to dstLen (both at least 1).
TrueAreaAxis buildTrueAreaAxis(int srcLen, int dstLen);

// Round15(v) = (v + 16384) >> 15: a Q15 product back in pixel units.
inline uint32_t roundQ15(uint64_t v) { return static_cast<uint32_t>((v + 16384u) >> 15); }

// 2^28 / (scaleY * scaleX), the product taken first, rounded to nearest with
// halves away from zero and saturated to 32 bits.
uint32_t trueAreaReciprocal(float scaleX, float scaleY);

constexpr int kTrueAreaChannels = 3;

// The horizontal sums of output column x of one source row (its first pixel
// at `row`), per channel: Round15(lead * w) + Round15(tail * w) + the wholly
// covered pixels, a whole-pixel slot of -1 adding nothing.
inline void trueAreaColumnSums(const unsigned char* row, const TrueAreaAxis& columns, int x,
                               uint32_t (&sums)[kTrueAreaChannels]) {
  constexpr ptrdiff_t kC = kTrueAreaChannels;
  const unsigned char* lead = row + kC * columns.leadIndex[x];
  const unsigned char* tail = row + kC * columns.tailIndex[x];
  const uint32_t leadWeight = columns.leadWeight[x];
  const uint32_t tailWeight = columns.tailWeight[x];
  for (int c = 0; c < kC; ++c) {
    sums[c] = roundQ15(uint64_t{lead[c]} * leadWeight) + roundQ15(uint64_t{tail[c]} * tailWeight);
  }
  for (size_t k = 0; k < columns.planes; ++k) {
    const int32_t index = columns.wholeSlot(k)[x];
    if (index < 0) continue;
    const unsigned char* pixel = row + kC * index;
    for (int c = 0; c < kC; ++c) sums[c] += pixel[c];
  }
}

// min(255, (sum * reciprocal + 2^27) >> 28) with a 64-bit product.
inline uint8_t trueAreaOutput(uint32_t sum, uint32_t reciprocal) {
  const uint64_t scaled = (static_cast<uint64_t>(sum) * reciprocal + (uint64_t{1} << 27)) >> 28;
  return static_cast<uint8_t>(scaled < 255u ? scaled : 255u);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
