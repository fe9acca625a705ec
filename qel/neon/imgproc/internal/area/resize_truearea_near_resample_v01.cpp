#include "qel/neon/imgproc/internal/area/resize_truearea_near_resample_v01.h"

#include <cstddef>
#include <cstdint>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// 64 source bytes as one four-register lookup table.
struct Window {
  uint8x16x4_t table;

  Window() = default;
  explicit Window(const unsigned char* first) : table(vld1q_u8_x4(first)) {}

  // The bytes at `at` (0xFF: 0).
  uint8x16_t gather(uint8x16_t at) const { return vqtbl4q_u8(table, at); }

  // Round15(sample * weight) of eight values from 16-bit lookups: the
  // samples come widened, and one rounding multiply-high weighs them.
  uint16x8_t weighed(uint8x16_t at, int16x8_t weights) const {
    const int16x8_t samples = vreinterpretq_s16_u8(gather(at));
    return vreinterpretq_u16_s16(vqrdmulhq_s16(samples, weights));
  }
};

// The lookups and weights of one vector of a group: the 16-bit lead and tail
// lookups of its first and its last eight values, and their weights.
struct VectorTaps {
  uint8x16_t leadLow, leadHigh, tailLow, tailHigh;
  int16x8_t leadWeightsLow, leadWeightsHigh, tailWeightsLow, tailWeightsHigh;
};

// The 16 horizontal sums of one vector from its window: the lead and the tail
// taps weighed, the whole pixels of Planes planes (their lookups at wholeAt)
// added.
template <int Planes>
[[gnu::always_inline]] inline void resampleVector(const Window& window, const VectorTaps& taps,
                                                  const uint8x16_t (&wholeAt)[Planes],
                                                  uint16_t* out) {
  uint16x8_t low = vaddq_u16(window.weighed(taps.leadLow, taps.leadWeightsLow),
                             window.weighed(taps.tailLow, taps.tailWeightsLow));
  uint16x8_t high = vaddq_u16(window.weighed(taps.leadHigh, taps.leadWeightsHigh),
                              window.weighed(taps.tailHigh, taps.tailWeightsHigh));
#pragma GCC unroll 2
  for (int k = 0; k < Planes; ++k) {
    const uint8x16_t whole = window.gather(wholeAt[k]);
    low = vaddw_u8(low, vget_low_u8(whole));
    high = vaddw_high_u8(high, whole);
  }
  vst1q_u16(out, low);
  vst1q_u16(out + 8, high);
}

// The 48 horizontal sums of one group in each of Rows source rows, from the
// group's Windows windows (starting at starts[w] in each row), interleaved
// as the pixels. The rows share the loads of the group's lookups and weights.
template <int Windows, int Planes, int Rows>
[[gnu::always_inline]] inline void resampleGroup(const unsigned char* const (&rows)[Rows],
                                                 const int32_t* starts, const int16_t* weights,
                                                 const uint8_t* lookups,
                                                 uint16_t* const (&outs)[Rows]) {
  constexpr size_t kLookups = 4 * kNearVector + kNearVector * Planes;
  // One window for the group: loaded once per row, before any sums are
  // stored (the stores could alias the source for all the compiler knows).
  Window shared[Rows];
  if constexpr (Windows == 1) {
#pragma GCC unroll 2
    for (int r = 0; r < Rows; ++r) shared[r] = Window(rows[r] + starts[0]);
  }
#pragma GCC unroll 3
  for (int b = 0; b < kNearVectors; ++b) {
    const uint8_t* at = lookups + kLookups * b;
    const int16_t* w = weights + TrueAreaNearColumns::vectorWeights() * b;
    const VectorTaps taps = {vld1q_u8(at), vld1q_u8(at + 16), vld1q_u8(at + 32), vld1q_u8(at + 48),
                             vld1q_s16(w), vld1q_s16(w + 8),  vld1q_s16(w + 16), vld1q_s16(w + 24)};
    uint8x16_t wholeAt[Planes];
#pragma GCC unroll 2
    for (int k = 0; k < Planes; ++k) {
      wholeAt[k] = vld1q_u8(at + 4 * kNearVector + kNearVector * k);
    }
#pragma GCC unroll 2
    for (int r = 0; r < Rows; ++r) {
      const Window window = Windows == 1 ? shared[r] : Window(rows[r] + starts[b]);
      resampleVector<Planes>(window, taps, wholeAt, outs[r] + kNearVector * b);
    }
  }
}

// The horizontal sums of Rows source rows (1 or 2), interleaved as the
// pixels.
template <int Windows, int Planes, int Rows>
void resampleRows(const unsigned char* const (&rows)[Rows], const TrueAreaNearColumns& columns,
                  uint16_t* const (&sums)[Rows]) {
  constexpr size_t kWeights = TrueAreaNearColumns::vectorWeights() * kNearVectors;
  constexpr size_t kLookups = (4 * kNearVector + kNearVector * Planes) * kNearVectors;
  const int32_t* starts = columns.start.get();
  const int16_t* weights = columns.weights.get();
  const uint8_t* lookups = columns.lookups.get();
  const int last = columns.groups - 1;
  const auto group = [&](ptrdiff_t out) {
    uint16_t* outs[Rows];
    for (int r = 0; r < Rows; ++r) outs[r] = sums[r] + out;
    resampleGroup<Windows, Planes, Rows>(rows, starts, weights, lookups, outs);
    starts += Windows;
    weights += kWeights;
    lookups += kLookups;
  };
  for (int g = 0; g < last; ++g) group(static_cast<ptrdiff_t>(kTrueAreaChannels) * kNearGroup * g);
  group(static_cast<ptrdiff_t>(kTrueAreaChannels) * columns.lastStart);
}

template <int Windows, int Planes>
constexpr TrueAreaNearResamplers kResamplers = {&resampleRows<Windows, Planes, 1>,
                                                &resampleRows<Windows, Planes, 2>};

}  // namespace

TrueAreaNearResamplers trueAreaNearResamplers(const TrueAreaNearColumns& columns) {
  if (columns.windows == 1) {
    return columns.wholePlanes == 1 ? kResamplers<1, 1> : kResamplers<1, 2>;
  }
  return columns.wholePlanes == 1 ? kResamplers<kNearVectors, 1> : kResamplers<kNearVectors, 2>;
}

}  // namespace qel::neon::imgproc::internal_resize_v01
