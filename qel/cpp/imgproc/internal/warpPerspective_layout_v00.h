// The block layout of the perspective warp: blocks of 16 x 16 destination
// pixels, each with a tap table (four source byte offsets a pixel, -1 for a
// tap outside the source) and a fraction table (fx, fy a pixel), rows of the
// tables a fixed pitch apart.
#pragma once

#include <cstdint>

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

constexpr int kBlockSize = 16;
constexpr int kTapPitchBytes = kBlockSize * 4 * static_cast<int>(sizeof(int32_t));      // 256
constexpr int kFractionPitchBytes = kBlockSize * 2 * static_cast<int>(sizeof(float));  // 128
constexpr int kOutside = -1;

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
