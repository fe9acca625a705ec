// The column plan of the true-area body for width ratios in (1, 2]: the
// coverage tables regrouped so that the taps of sixteen output columns come
// from 64-byte windows of the source row by table lookups.
//
// The output columns go in groups of 16: x = 0, 16, 32, ... and, when dstW is
// not a multiple of 16, a last group of the row's last 16 columns, which
// overlaps the one before it (those columns are computed twice, with the same
// values). A group's 48 output values, interleaved as in the image (value
// 3 i + c is channel c of its column i), are made as three vectors of 16, and
// each tap plane (the lead taps, the tail taps, each whole-pixel plane) is
// looked up for a vector from a window of 64 source bytes, one four-register
// table: one window for the whole group when the taps of every group span at
// most 21 pixels (at ratios below 1.25), else one window per vector. A vector
// covers at most 6 columns, whose taps span at most 6 s + 3 <= 15 pixels at a
// ratio s <= 2. A window starts at the first tap it serves, pulled back so
// that it ends within the source row.
//
// A group's record holds, for each of its three vectors of 16 values, the
// window-relative bytes of the lead and the tail taps as 16-bit lookups (the
// byte, then 0xFF, so that the lookup gives the sample widened to 16 bits),
// the bytes of each whole-pixel plane's taps, and the Q15 weights of the lead
// and the tail taps per value. A missing tap, or one of weight 0, has the
// byte 0xFF, which gathers 0. A weight of 32768 (a partial pixel covered but
// for less than 1/65536, which the single-precision footprint ends often
// give) is kept as 32767: for every v up to 16384,
// (v * 32767 + 16384) >> 15 = v = (v * 32768 + 16384) >> 15, so the rounded
// product is the same, and a weight below 32768 lets the signed rounding
// multiply-high (SQRDMULH, which gives (2 v w + 2^15) >> 16) form it in one
// step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

constexpr int kNearGroup = 16;   // output columns per group
constexpr int kNearVector = 16;  // values per vector
constexpr int kNearVectors = kTrueAreaChannels * kNearGroup / kNearVector;  // per group: 3
constexpr int kNearWindowBytes = 64;  // one four-register lookup table
constexpr int16_t kNearWeightCap = 32767;

// A Q15 weight as the body uses it: capped at kNearWeightCap (see above).
inline int16_t nearWeight(uint32_t weight) {
  return static_cast<int16_t>(weight < uint32_t{kNearWeightCap} ? weight : kNearWeightCap);
}

// The per-group tables, obtained from the free store in the order of the
// members (window starts, weights, lookup bytes) and released in the reverse
// order.
struct TrueAreaNearColumns {
  int groups = 0;
  int lastStart = 0;       // first column of the last group: dstW - 16
  int windows = 1;         // windows per group: 1, or 3 (one per vector)
  size_t wholePlanes = 0;  // the leading whole-pixel planes with a tap in some column
  // Per group: the first byte in the row of each of its windows.
  std::unique_ptr<int32_t[]> start;
  // Per vector of a group: 16 lead, then 16 tail weights.
  std::unique_ptr<int16_t[]> weights;
  // Per vector of a group: 32 lead and 32 tail bytes (16-bit lookups), then 16
  // per whole plane.
  std::unique_ptr<uint8_t[]> lookups;

  // Requires 1 <= columns.scale <= 2, dstW >= 16 and 3 * srcW >= 64.
  TrueAreaNearColumns(const TrueAreaAxis& columns, int srcW);

  int groupStart(int g) const { return g + 1 < groups ? kNearGroup * g : lastStart; }
  static constexpr size_t vectorWeights() { return 2 * kNearVector; }
  size_t vectorLookups() const { return 4 * kNearVector + kNearVector * wholePlanes; }
};

}  // namespace qel::neon::imgproc::internal_resize_v01
