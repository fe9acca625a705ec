// The vertical pass of the true-area body for width ratios in (1, 2]: one
// output row from the 16-bit sums of its source rows,
//   min(255, Round28(R * (the sum over its rows j of Round15(H_j * w_j))))
// with the partial rows' Q15 weights and 32767 for a whole row (which leaves
// a sum below 16385 unchanged), sixteen values at a time. Each weighed term
// is one rounding multiply-high (SQRDMULH) of 16-bit lanes. The total a of an
// output value (at most four terms below 2^10) is scaled by the reciprocal
// area R in one of three ways, each giving min(255, Round28(a R)):
//   - narrow: (2 a M + 2^15) >> 16 in 16 bits, with a 16-bit M near R / 2^13
//     that the setup has checked against Round28(a R) for every total the
//     tables allow (near a ratio of 1 the totals stay below about 300, and
//     such an M is usually found);
//   - wide: (2 a m + 2^31) >> 32 in 32 bits with m = 8 R, when R < 2^28;
//   - wide shifted: the same with 8 a and m = R, for R up to 2^31.
#pragma once

#include <array>
#include <cstdint>

#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

constexpr int kNearMaxRowTaps = 4;  // source rows of one output row

// The source rows of one output row: their resampled sums and Q15 weights
// (32767 at most).
struct TrueAreaNearRowTaps {
  int count = 0;
  std::array<const uint16_t*, kNearMaxRowTaps> sums{};
  std::array<int16_t, kNearMaxRowTaps> weights{};
};

// The scaling of the totals, chosen for a reciprocal area below 2^31 and
// totals up to `largestTotal`.
struct TrueAreaNearScale {
  enum class Kind { kNarrow, kWide, kWideShifted };
  Kind kind = Kind::kWide;
  int32_t multiplier = 0;  // M, 8 R or R

  TrueAreaNearScale(uint32_t reciprocal, uint32_t largestTotal);
};

// The largest total of an output value that the column and the row tables
// allow: every sample 255.
uint32_t trueAreaNearLargestTotal(const TrueAreaAxis& columns, const TrueAreaAxis& rows);

// Output row `out` (`values` = 3 dstW bytes, at least 16) from its taps.
void trueAreaNearOutputRow(const TrueAreaNearRowTaps& taps, int values,
                           const TrueAreaNearScale& scale, unsigned char* out);

}  // namespace qel::neon::imgproc::internal_resize_v01
