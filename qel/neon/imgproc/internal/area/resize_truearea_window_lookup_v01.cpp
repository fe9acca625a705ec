#include "qel/neon/imgproc/internal/area/resize_truearea_window_lookup_v01.h"

#include <algorithm>

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// The lookup pass over one plane: `entries` and `lookup` are its dstW index
// and lookup entries. Whether some group has a tap in the plane.
bool placeWindows(int32_t* entries, uint8_t* lookup, int dstW, int windowBound) {
  bool anyTap = false;
  for (int x = 0; x <= dstW - kTrueAreaGroup; x += kTrueAreaGroup) {
    int32_t* group = entries + x;
    const int32_t* firstTap = std::find_if(group, group + kTrueAreaGroup,
                                           [](int32_t index) { return index >= 0; });
    const bool hasTap = firstTap != group + kTrueAreaGroup;
    const int32_t base = hasTap ? std::min(*firstTap, windowBound) : 0;
    for (int i = 0; i < kTrueAreaGroup; ++i) {
      lookup[x + i] = group[i] < 0 ? kTrueAreaNoTap : static_cast<uint8_t>(group[i] - base);
    }
    group[0] = base;
    anyTap = anyTap || hasTap;
  }
  return anyTap;
}

}  // namespace

TrueAreaWindowLookups::TrueAreaWindowLookups(TrueAreaAxis& columns, int windowBound)
    : lead(new uint8_t[static_cast<size_t>(columns.length)]()),
      whole(new uint8_t[columns.planes * static_cast<size_t>(columns.length)]()),
      tail(new uint8_t[static_cast<size_t>(columns.length)]()) {
  const int dstW = columns.length;
  placeWindows(columns.leadIndex.get(), lead.get(), dstW, windowBound);
  placeWindows(columns.tailIndex.get(), tail.get(), dstW, windowBound);
  // A column's whole pixels fill its planes from plane 0, so the planes with a
  // tap in some group come first.
  bool gathered = true;
  for (size_t k = 0; k < columns.planes; ++k) {
    const size_t plane = k * static_cast<size_t>(dstW);
    const bool anyTap =
        placeWindows(columns.whole.get() + plane, whole.get() + plane, dstW, windowBound);
    gathered = gathered && anyTap;
    if (gathered) gatheredPlanes = k + 1;
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
