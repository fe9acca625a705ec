// The lookup pass of the windowed true-area bodies. Output columns go in
// groups of eight (x = 0, 8, ... while x <= dstW - 8; the rest are tail
// columns). For every group and column plane (lead, tail, each whole-pixel
// plane) the eight taps are gathered from one window of source pixels that
// starts at the plane's window base: the group's first tap in that plane
// (its first entry that is not -1, in column order), pulled back to
// `windowBound` = srcW - window near the row's end, or 0 when the group has
// no tap in the plane. Each column gets its tap's place in the window as a
// lookup byte (0xFF for no tap, which gathers 0), and the group's first
// entry of the plane's index table is replaced by the base. Tail columns keep
// their entries and get no lookup bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

constexpr int kTrueAreaGroup = 8;      // output columns per group
constexpr int kTrueAreaBlock = 16;     // source pixels per window block
constexpr uint8_t kTrueAreaNoTap = 0xFF;

// The lookup tables, obtained in the order of the members (lead, whole
// pixels with plane k at k * dstW, tail) and released in the reverse order.
struct TrueAreaWindowLookups {
  std::unique_ptr<uint8_t[]> lead;
  std::unique_ptr<uint8_t[]> whole;
  std::unique_ptr<uint8_t[]> tail;
  // The leading whole-pixel planes in which some group has a tap; the later
  // planes hold no tap in any group and are not gathered.
  size_t gatheredPlanes = 0;

  // Runs the lookup pass over `columns`, whose group-first entries then hold
  // the window bases.
  TrueAreaWindowLookups(TrueAreaAxis& columns, int windowBound);
};

}  // namespace qel::neon::imgproc::internal_resize_v01
