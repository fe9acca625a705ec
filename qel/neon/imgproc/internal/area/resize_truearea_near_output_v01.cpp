#include "qel/neon/imgproc/internal/area/resize_truearea_near_output_v01.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/area/resize_truearea_near_columns_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

using Kind = TrueAreaNearScale::Kind;

constexpr int kStep = 16;  // values per step
// From this reciprocal area on, 8 R no longer fits the signed 32 bits.
constexpr uint32_t kUnshiftedReciprocalBound = uint32_t{1} << 28;
// The narrow scaling is sought for totals up to this bound only, which keeps
// the check to a few thousand steps.
constexpr uint32_t kNarrowTotals = 1024;
constexpr uint8_t kMaxSample = 255;

// What SQRDMULH of a total and M gives, clamped: (2 a M + 2^15) >> 16.
uint32_t scaledNarrow(uint32_t total, int32_t multiplier) {
  const uint32_t scaled = (2 * total * static_cast<uint32_t>(multiplier) + (1u << 15)) >> 16;
  return std::min<uint32_t>(scaled, 255);
}

// A 16-bit M that gives every total up to `largest` its byte, or 0.
int32_t narrowMultiplier(uint32_t reciprocal, uint32_t largest) {
  if (largest >= kNarrowTotals) return 0;
  const int32_t nearest = static_cast<int32_t>((reciprocal + (1u << 12)) >> 13);
  for (const int32_t m : {nearest, nearest - 1, nearest + 1}) {
    if (m <= 0 || m > INT16_MAX) continue;
    uint32_t a = 0;
    while (a <= largest && scaledNarrow(a, m) == trueAreaOutput(a, reciprocal)) ++a;
    if (a > largest) return m;
  }
  return 0;
}

// Round15(sums * weight) of eight entries, the sums below 16385.
[[gnu::always_inline]] inline uint16x8_t weighSums(uint16x8_t sums, int16x8_t weight) {
  return vreinterpretq_u16_s16(vqrdmulhq_s16(vreinterpretq_s16_u16(sums), weight));
}

// The sum of the first N of the terms.
template <int N>
[[gnu::always_inline]] inline uint16x8_t sumOf(const uint16x8_t (&terms)[kNearMaxRowTaps]) {
  uint16x8_t total = terms[0];
#pragma GCC unroll 4
  for (int j = 1; j < N; ++j) total = vaddq_u16(total, terms[j]);
  return total;
}

// min(255, Round28(a R)) of eight totals of T terms each, as 16-bit lanes.
template <int T, Kind K>
[[gnu::always_inline]] inline uint16x8_t scaleEight(const uint16x8_t (&terms)[kNearMaxRowTaps],
                                                    int32_t multiplier) {
  if constexpr (T == 0) {
    return vdupq_n_u16(0);
  } else if constexpr (K == Kind::kNarrow) {
    const int16x8_t total = vreinterpretq_s16_u16(sumOf<T>(terms));
    return vreinterpretq_u16_s16(vqrdmulhq_n_s16(total, static_cast<int16_t>(multiplier)));
  } else {
    uint32x4_t low;
    uint32x4_t high;
    if constexpr (K == Kind::kWideShifted) {
      const uint16x8_t total = sumOf<T>(terms);
      low = vshll_n_u16(vget_low_u16(total), 3);
      high = vshll_n_u16(vget_high_u16(total), 3);
    } else if constexpr (T == 1) {
      low = vmovl_u16(vget_low_u16(terms[0]));
      high = vmovl_high_u16(terms[0]);
    } else {
      // The last term added while widening.
      const uint16x8_t total = sumOf<T - 1>(terms);
      low = vaddl_u16(vget_low_u16(total), vget_low_u16(terms[T - 1]));
      high = vaddl_high_u16(total, terms[T - 1]);
    }
    const int32x4_t lowScaled = vqrdmulhq_n_s32(vreinterpretq_s32_u32(low), multiplier);
    const int32x4_t highScaled = vqrdmulhq_n_s32(vreinterpretq_s32_u32(high), multiplier);
    return vuzp1q_u16(vreinterpretq_u16_s32(lowScaled), vreinterpretq_u16_s32(highScaled));
  }
}

// Sixteen output bytes from entries v .. v + 15 of the sums of T source rows.
template <int T, Kind K>
[[gnu::always_inline]] inline uint8x16_t outputSixteen(
    const uint16_t* const (&rows)[kNearMaxRowTaps], const int16x8_t (&weights)[kNearMaxRowTaps],
    int32_t multiplier, size_t v) {
  uint16x8_t low[kNearMaxRowTaps];
  uint16x8_t high[kNearMaxRowTaps];
#pragma GCC unroll 4
  for (int j = 0; j < T; ++j) {
    const uint16x8x2_t sums = vld1q_u16_x2(rows[j] + v);
    low[j] = weighSums(sums.val[0], weights[j]);
    high[j] = weighSums(sums.val[1], weights[j]);
  }
  const uint16x8_t lowBytes = scaleEight<T, K>(low, multiplier);
  const uint16x8_t highBytes = scaleEight<T, K>(high, multiplier);
  return vqmovn_high_u16(vqmovn_u16(lowBytes), highBytes);
}

// The row sixteen values at a time; a last step of the row's last sixteen
// values overlaps the one before.
template <int T, Kind K>
void outputRow(const TrueAreaNearRowTaps& taps, int values, int32_t multiplier,
               unsigned char* out) {
  // Local copies: the stores of output bytes could alias the taps for all
  // the compiler knows.
  const uint16_t* rows[kNearMaxRowTaps];
  int16x8_t weights[kNearMaxRowTaps];
  for (int j = 0; j < kNearMaxRowTaps; ++j) {
    rows[j] = taps.sums[static_cast<size_t>(j)];
    weights[j] = vdupq_n_s16(j < T ? taps.weights[static_cast<size_t>(j)] : int16_t{0});
  }
  const auto step = [&](int v) {
    const uint8x16_t bytes = outputSixteen<T, K>(rows, weights, multiplier, static_cast<size_t>(v));
    vst1q_u8(out + v, bytes);
  };
  const int whole = values / kStep * kStep;
#pragma GCC unroll 2
  for (int v = 0; v < whole; v += kStep) step(v);
  if (whole < values) step(values - kStep);
}

template <Kind K>
void outputRow(const TrueAreaNearRowTaps& taps, int values, int32_t multiplier,
               unsigned char* out) {
  switch (taps.count) {
    case 1: return outputRow<1, K>(taps, values, multiplier, out);
    case 2: return outputRow<2, K>(taps, values, multiplier, out);
    case 3: return outputRow<3, K>(taps, values, multiplier, out);
    case 4: return outputRow<4, K>(taps, values, multiplier, out);
    default: return outputRow<0, K>(taps, values, multiplier, out);
  }
}

// Round15(v * w) as the weighing does it, w capped as the body caps it.
uint32_t weighed(uint32_t v, uint16_t w) {
  return roundQ15(uint64_t{v} * static_cast<uint64_t>(nearWeight(w)));
}

// The largest weighed sum of one output of the axis, every sample `sample`:
// its partial taps weighed, its whole pixels added.
uint32_t largestWeighedSum(const TrueAreaAxis& axis, uint32_t sample) {
  uint32_t largest = 0;
  for (int i = 0; i < axis.length; ++i) {
    uint32_t sum = weighed(sample, axis.leadWeight[i]) + weighed(sample, axis.tailWeight[i]);
    for (size_t k = 0; k < axis.planes; ++k) sum += axis.wholeSlot(k)[i] >= 0 ? sample : 0;
    largest = std::max(largest, sum);
  }
  return largest;
}

}  // namespace

TrueAreaNearScale::TrueAreaNearScale(uint32_t reciprocal, uint32_t largestTotal) {
  multiplier = narrowMultiplier(reciprocal, largestTotal);
  if (multiplier != 0) {
    kind = Kind::kNarrow;
  } else if (reciprocal < kUnshiftedReciprocalBound) {
    kind = Kind::kWide;
    multiplier = static_cast<int32_t>(reciprocal << 3);
  } else {
    kind = Kind::kWideShifted;
    multiplier = static_cast<int32_t>(reciprocal);
  }
}

uint32_t trueAreaNearLargestTotal(const TrueAreaAxis& columns, const TrueAreaAxis& rows) {
  return largestWeighedSum(rows, largestWeighedSum(columns, kMaxSample));
}

void trueAreaNearOutputRow(const TrueAreaNearRowTaps& taps, int values,
                           const TrueAreaNearScale& scale, unsigned char* out) {
  switch (scale.kind) {
    case Kind::kNarrow: return outputRow<Kind::kNarrow>(taps, values, scale.multiplier, out);
    case Kind::kWide: return outputRow<Kind::kWide>(taps, values, scale.multiplier, out);
    case Kind::kWideShifted:
      return outputRow<Kind::kWideShifted>(taps, values, scale.multiplier, out);
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
