// The portable resize policy family. Each interpolation mode that has a
// portable body specialises this template for its pixel type and channel count.
#pragma once

#include "qel/qel_types.h"

namespace qel::cpp::imgproc::internal_resize_v00 {

template <typename T, int Channels, int Planes, qel::InterpMode Mode, typename Real, int Zero,
          bool Flag>
struct Resize_v00;

}  // namespace qel::cpp::imgproc::internal_resize_v00
