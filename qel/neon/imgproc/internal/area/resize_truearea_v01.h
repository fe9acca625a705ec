// The true-area engines grouped as the area chooser names them: the exact
// two-thirds kernel and the general engine.
#pragma once

#include "qel/neon/imgproc/internal/area/resize_truearea_3x2_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_general_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <typename T, int Channels, int Planes, int Zero, bool Flag>
struct TrueResizeAreaMantle {
  using TwoThirds = TrueResizeAreaSpecialisation<T, Channels, Planes, Zero, Flag, 2, 3>;
  using General = TrueResizeAreaGeneral<T, Channels, Planes, Zero, Flag>;
};

}  // namespace qel::neon::imgproc::internal_resize_v01
