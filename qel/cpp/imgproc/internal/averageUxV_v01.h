// Policy tag naming the portable block averages as the fallback of the vector
// averaging chooser.
#pragma once

#include "qel/cpp/imgproc/internal/averageUxV_v00.h"

namespace qel::cpp::imgproc::internal_averageUxV_v01 {

struct AverageUxVFixed_v01 {};

}  // namespace qel::cpp::imgproc::internal_averageUxV_v01
