// Coefficient tables of the area rule for one axis: per output position the
// signed 32-bit index of the first source tap and that tap's 8-bit weight in
// 1/128 (the second tap, the next source pixel clamped to the axis, gets
// 128 - weight). All floating-point steps are single precision.
#pragma once

#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/common/resize_edge_bound_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

struct AreaAxisTable {
  std::unique_ptr<int32_t[]> index;
  std::unique_ptr<uint8_t[]> weight;
};

// The tables for srcLen source pixels resampled to dstLen (both at least 1).
AreaAxisTable buildAreaAxisTable(int srcLen, int dstLen);

// Whether output row y leads (its second tap is row 0): E > 2y, with E taken
// as an unsigned count (negative values become 0).
bool areaRowLeads(float rowBound, int y);

}  // namespace qel::neon::imgproc::internal_resize_v01
