// The horizontal pass of the true-area body for width ratios in (1, 2]: the
// sums of one source row, or of two that share the loads of the column plan
// (resize_truearea_near_columns_v01.h), interleaved as the pixels (entry
// 3 x + c for channel c of output column x), each below 2^10:
//   Round15(lead sample * lead weight) + Round15(tail sample * tail weight)
//   + the whole pixels.
// Each group of 16 columns is made as three vectors of 16 values; every
// sample is picked from a 64-byte window by one table lookup (TBL with four
// registers), the lead and the tail ones widened to 16 bits by their lookups,
// and weighed by one rounding multiply-high (SQRDMULH).
#pragma once

#include <cstdint>

#include "qel/neon/imgproc/internal/area/resize_truearea_near_columns_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// The sums of rows[r] into sums[r], for one row or for two.
struct TrueAreaNearResamplers {
  void (*one)(const unsigned char* const (&rows)[1], const TrueAreaNearColumns& columns,
              uint16_t* const (&sums)[1]);
  void (*two)(const unsigned char* const (&rows)[2], const TrueAreaNearColumns& columns,
              uint16_t* const (&sums)[2]);
};

// The resamplers for the plan's windows per group and whole-pixel planes.
TrueAreaNearResamplers trueAreaNearResamplers(const TrueAreaNearColumns& columns);

}  // namespace qel::neon::imgproc::internal_resize_v01
