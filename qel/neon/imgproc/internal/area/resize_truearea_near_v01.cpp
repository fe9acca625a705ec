#include "qel/neon/imgproc/internal/area/resize_truearea_near_v01.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_truearea_near_columns_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_near_resample_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr int kSlots = 4;  // resampled rows kept; row r in slot r mod 4
// At a width ratio of at most 2 a source row of 32 pixels gives the 16 output
// columns of a group and holds a 64-byte window.
constexpr int kNearMinSource = 32;
constexpr int kMaxRowTaps = 4;  // source rows of one output row
// Below this reciprocal area R, R * 8 fits the signed 32 bits of the scaling
// multiplier; from it on the sums are multiplied by 8 instead.
constexpr uint32_t kUnshiftedReciprocalBound = uint32_t{1} << 28;
constexpr uint32_t kReciprocalBound = uint32_t{1} << 31;

// The source rows of one output row: their resampled sums and Q15 weights
// (32767 for a whole row).
struct RowTaps {
  int count = 0;
  std::array<const uint16_t*, kMaxRowTaps> sums{};
  std::array<int16_t, kMaxRowTaps> weights{};
};

// The total of T weighed sums of eight entries, in 32 bits (times 8 when
// Shifted).
template <int T, bool Shifted>
[[gnu::always_inline]] inline int32x4x2_t rowTotal(const uint16x8_t (&terms)[kMaxRowTaps]) {
  uint32x4_t low;
  uint32x4_t high;
  if constexpr (T == 0) {
    low = high = vdupq_n_u32(0);
  } else if constexpr (Shifted) {
    uint16x8_t total = terms[0];
#pragma GCC unroll 4
    for (int j = 1; j < T; ++j) total = vaddq_u16(total, terms[j]);
    low = vshll_n_u16(vget_low_u16(total), 3);
    high = vshll_n_u16(vget_high_u16(total), 3);
  } else if constexpr (T == 1) {
    low = vmovl_u16(vget_low_u16(terms[0]));
    high = vmovl_high_u16(terms[0]);
  } else {
    uint16x8_t total = terms[0];
#pragma GCC unroll 4
    for (int j = 1; j + 1 < T; ++j) total = vaddq_u16(total, terms[j]);
    low = vaddl_u16(vget_low_u16(total), vget_low_u16(terms[T - 1]));
    high = vaddl_high_u16(total, terms[T - 1]);
  }
  return {{vreinterpretq_s32_u32(low), vreinterpretq_s32_u32(high)}};
}

// min(255, Round28(total * R)) of eight entries: (2 a m + 2^31) >> 32 with
// a m = total * R * 8, the results below 2^16 narrowed with saturation.
[[gnu::always_inline]] inline uint16x8_t scaleEight(int32x4x2_t total, int32_t multiplier) {
  const int32x4_t low = vqrdmulhq_n_s32(total.val[0], multiplier);
  const int32x4_t high = vqrdmulhq_n_s32(total.val[1], multiplier);
  return vuzp1q_u16(vreinterpretq_u16_s32(low), vreinterpretq_u16_s32(high));
}

// Round15(sums * weight), the sums below 16385.
[[gnu::always_inline]] inline uint16x8_t weighSums(uint16x8_t sums, int16x8_t weight) {
  return vreinterpretq_u16_s16(vqrdmulhq_s16(vreinterpretq_s16_u16(sums), weight));
}

// Sixteen output bytes from entries v .. v + 15 of T source rows.
template <int T, bool Shifted>
[[gnu::always_inline]] inline uint8x16_t outputSixteen(const RowTaps& taps,
                                                       const int16x8_t (&weights)[kMaxRowTaps],
                                                       int32_t multiplier, size_t v) {
  uint16x8_t low[kMaxRowTaps];
  uint16x8_t high[kMaxRowTaps];
#pragma GCC unroll 4
  for (int j = 0; j < T; ++j) {
    const uint16x8x2_t sums = vld1q_u16_x2(taps.sums[static_cast<size_t>(j)] + v);
    low[j] = weighSums(sums.val[0], weights[j]);
    high[j] = weighSums(sums.val[1], weights[j]);
  }
  return vqmovn_high_u16(vqmovn_u16(scaleEight(rowTotal<T, Shifted>(low), multiplier)),
                         scaleEight(rowTotal<T, Shifted>(high), multiplier));
}

// One output row of `values` bytes from T source rows, sixteen values at a
// time; a last step of the row's last sixteen values overlaps the one before.
template <int T, bool Shifted>
void emitRow(const RowTaps& taps, int values, int32_t multiplier, unsigned char* out) {
  int16x8_t weights[kMaxRowTaps];
  for (int j = 0; j < kMaxRowTaps; ++j) {
    weights[j] = vdupq_n_s16(j < T ? taps.weights[static_cast<size_t>(j)] : int16_t{0});
  }
  const auto step = [&](int v) {
    const uint8x16_t bytes =
        outputSixteen<T, Shifted>(taps, weights, multiplier, static_cast<size_t>(v));
    vst1q_u8(out + v, bytes);
  };
  const int whole = values / kNearVector * kNearVector;
#pragma GCC unroll 2
  for (int v = 0; v < whole; v += kNearVector) step(v);
  if (whole < values) step(values - kNearVector);
}

template <bool Shifted>
void emitRow(const RowTaps& taps, int values, int32_t multiplier, unsigned char* out) {
  switch (taps.count) {
    case 1: return emitRow<1, Shifted>(taps, values, multiplier, out);
    case 2: return emitRow<2, Shifted>(taps, values, multiplier, out);
    case 3: return emitRow<3, Shifted>(taps, values, multiplier, out);
    case 4: return emitRow<4, Shifted>(taps, values, multiplier, out);
    default: return emitRow<0, Shifted>(taps, values, multiplier, out);
  }
}

// The resampled rows, row r in slot r mod 4, each keyed by its row. A row
// resampled on demand brings the next one along (both share the loads of the
// column tables) when that one's slot holds no row the output row needs.
class RowSlots {
 public:
  RowSlots(const unsigned char* src, int srcStride, int srcH, const TrueAreaNearColumns& columns,
           size_t values)
      : src_(src), srcStride_(srcStride), srcH_(srcH), columns_(columns),
        resample_(trueAreaNearResamplers(columns)), values_(values),
        sums_(new uint16_t[kSlots * values_]()) {}

  // The sums of source row r, resampled now unless its slot holds them; the
  // output row needs no row before `first`.
  const uint16_t* row(int r, int first) {
    uint16_t* sums = slot(r);
    if (keys_[static_cast<size_t>(r % kSlots)] == r) return sums;
    const int next = r + 1;
    if (next < srcH_ && next - kSlots < first &&
        keys_[static_cast<size_t>(next % kSlots)] != next) {
      const unsigned char* const rows[2] = {sourceRow(r), sourceRow(next)};
      uint16_t* const outs[2] = {sums, slot(next)};
      resample_.two(rows, columns_, outs);
      keys_[static_cast<size_t>(next % kSlots)] = next;
    } else {
      const unsigned char* const rows[1] = {sourceRow(r)};
      uint16_t* const outs[1] = {sums};
      resample_.one(rows, columns_, outs);
    }
    keys_[static_cast<size_t>(r % kSlots)] = r;
    return sums;
  }

 private:
  uint16_t* slot(int r) { return sums_.get() + static_cast<size_t>(r % kSlots) * values_; }
  const unsigned char* sourceRow(int r) const {
    return src_ + static_cast<ptrdiff_t>(r) * srcStride_;
  }

  const unsigned char* src_;
  int srcStride_;
  int srcH_;
  const TrueAreaNearColumns& columns_;
  TrueAreaNearResamplers resample_;
  size_t values_;
  std::unique_ptr<uint16_t[]> sums_;
  std::array<int, kSlots> keys_{{-1, -1, -1, -1}};
};

// The source rows of output row y with a weight: the lead row, the whole rows
// and the tail row.
RowTaps rowTaps(const TrueAreaAxis& rows, int y, RowSlots& slots) {
  RowTaps taps;
  int first = -1;
  const auto take = [&taps, &slots, &first](int32_t r, uint32_t weight) {
    if (first < 0) first = r;
    const size_t j = static_cast<size_t>(taps.count++);
    taps.sums[j] = slots.row(r, first);
    taps.weights[j] = static_cast<int16_t>(std::min<uint32_t>(weight, kNearWeightCap));
  };
  if (rows.leadWeight[y] != 0) take(rows.leadIndex[y], rows.leadWeight[y]);
  for (size_t k = 0; k < rows.planes; ++k) {
    const int32_t r = rows.wholeSlot(k)[y];
    if (r >= 0) take(r, kNearWeightCap);
  }
  if (rows.tailWeight[y] != 0) take(rows.tailIndex[y], rows.tailWeight[y]);
  return taps;
}

}  // namespace

bool trueAreaNearServes(int srcW, int srcH, int dstW, int dstH) {
  const float scaleX = static_cast<float>(srcW) / static_cast<float>(dstW);
  const float scaleY = static_cast<float>(srcH) / static_cast<float>(dstH);
  return scaleX > 1.0f && scaleX <= 2.0f && scaleY <= 2.0f && srcW >= kNearMinSource &&
         trueAreaReciprocal(scaleX, scaleY) < kReciprocalBound;
}

void resizeTrueAreaNear(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                        int dstH, int srcStride, int dstStride) {
  const TrueAreaAxis columnTables = buildTrueAreaAxis(srcW, dstW);
  const TrueAreaNearColumns columns(columnTables, srcW);
  const TrueAreaAxis rows = buildTrueAreaAxis(srcH, dstH);
  const int values = kTrueAreaChannels * dstW;
  RowSlots slots(src, srcStride, srcH, columns, static_cast<size_t>(values));
  const uint32_t reciprocal = trueAreaReciprocal(columnTables.scale, rows.scale);
  const bool shifted = reciprocal >= kUnshiftedReciprocalBound;
  const int32_t multiplier = static_cast<int32_t>(shifted ? reciprocal : reciprocal << 3);
  for (int y = 0; y < dstH; ++y) {
    const RowTaps taps = rowTaps(rows, y, slots);
    unsigned char* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    if (shifted) {
      emitRow<true>(taps, values, multiplier, out);
    } else {
      emitRow<false>(taps, values, multiplier, out);
    }
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
