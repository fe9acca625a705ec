// Integer-factor averaging of interleaved three-channel 8-bit images: U source
// columns and V source rows become one output pixel holding their mean.
//
// The chooser sends exact 2x2, 3x3 and 4x4 reductions with rounding to the
// vector bodies and everything else to the portable bodies (the pair average
// for 2x1, the general block average otherwise). The vector bodies write the
// bytes of the rounding general body, so forcing the generic bodies changes
// nothing but the speed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qel/core/dispatch_control.h"
#include "qel/cpp/imgproc/internal/averageUxV_v01.h"
#include "qel/neon/imgproc/internal/area/resize_average_lines_v01.h"

namespace qel::neon::imgproc::internal_averageUxV_v01 {

namespace portable = qel::cpp::imgproc::internal_averageUxV_v00;

// A whole image through the 2x2 line body: output row y from source rows 2y
// and 2y + 1.
template <int Planes, typename LineBody>
struct AverageUxVSpecialization {
  static void averageUxV(const unsigned char* src, unsigned char* dst, int dstH, int dstW,
                         int srcStride, int dstStride) {
    for (int y = 0; y < dstH; ++y) {
      LineBody::processLine(src + static_cast<ptrdiff_t>(2) * y * srcStride,
                            dst + static_cast<ptrdiff_t>(y) * dstStride, dstW, srcStride);
    }
  }
};

// Policy tag: the general block average is the generic body.
struct AverageUxVGeneric {};

template <typename T, int Channels, int Planes, int Zero, bool Flag,
          template <int, typename> class Specialization, typename Generic, typename Fixed>
struct AverageUxVDispatch {
  // The destination holds ceil(srcW / U) x ceil(srcH / V) pixels.
  static void averageUxV(const T* src, T* dst, int srcW, int srcH, int U, int V, int srcStride,
                         int dstStride, bool rounding) {
    if (rounding && !core::genericBodiesForced() && divides(U, srcW) && divides(V, srcH) &&
        runVectorBody(src, dst, srcW / U, srcH / V, U, V, srcStride, dstStride)) {
      return;
    }
    if (U == 2 && V == 1) {
      if (rounding) {
        portable::average2x1<T, Channels, Planes, Zero, Rounded>(src, dst, srcW, srcH, srcStride,
                                                                 dstStride);
      } else {
        portable::average2x1<T, Channels, Planes, Zero, Truncated>(src, dst, srcW, srcH, srcStride,
                                                                   dstStride);
      }
      return;
    }
    if (rounding) {
      portable::averageUxVCommon<T, Channels, Planes, Zero, Rounded>(src, dst, srcW, srcH, U, V,
                                                                     srcStride, dstStride);
    } else {
      portable::averageUxVCommon<T, Channels, Planes, Zero, Truncated>(src, dst, srcW, srcH, U, V,
                                                                       srcStride, dstStride);
    }
  }

 private:
  using Rounded = portable::SaturateAverage<T, Zero, true>;
  using Truncated = portable::SaturateAverage<T, Zero, false>;

  // Whether `factor` divides `length`, tested as ceil(length / factor) * factor
  // == length in 64 bits.
  static bool divides(int factor, int length) {
    const int64_t blocks = (static_cast<int64_t>(length) + factor - 1) / factor;
    return blocks * factor == length;
  }

  // The 4x4, 3x3 and 2x2 vector bodies; false for other factors.
  static bool runVectorBody(const T* src, T* dst, int dstW, int dstH, int U, int V, int srcStride,
                            int dstStride) {
    if (U == 4 && V == 4) {
      runLines<AverageUxVProcessLineSpecialization<T, Channels, 4, 4, Zero, Flag>, 4>(
          src, dst, dstW, dstH, srcStride, dstStride);
      return true;
    }
    if (U == 3 && V == 3) {
      runLines<AverageUxVProcessLineSpecialization<T, Channels, 3, 3, Zero, Flag>, 3>(
          src, dst, dstW, dstH, srcStride, dstStride);
      return true;
    }
    if (U == 2 && V == 2) {
      Specialization<1, AverageUxVProcessLineSpecialization<T, Channels, 2, 2, Zero, Flag>>::
          averageUxV(src, dst, dstH, dstW, srcStride, dstStride);
      return true;
    }
    return false;
  }

  template <typename LineBody, int Rows>
  static void runLines(const T* src, T* dst, int dstW, int dstH, int srcStride, int dstStride) {
    for (int y = 0; y < dstH; ++y) {
      LineBody::processLine(src + static_cast<ptrdiff_t>(Rows) * y * srcStride,
                            dst + static_cast<ptrdiff_t>(y) * dstStride, dstW, srcStride);
    }
  }
};

// The averaging kernels as the area chooser names them.
template <typename T, int Channels, int Planes, int Zero, bool Flag>
struct averageUxV_v01 {
  using Dispatch =
      AverageUxVDispatch<T, Channels, Planes, Zero, Flag, AverageUxVSpecialization,
                         AverageUxVGeneric,
                         qel::cpp::imgproc::internal_averageUxV_v01::AverageUxVFixed_v01>;

  static void averageUxV(const T* src, T* dst, int srcW, int srcH, int U, int V, int srcStride,
                         int dstStride, bool rounding) {
    Dispatch::averageUxV(src, dst, srcW, srcH, U, V, srcStride, dstStride, rounding);
  }
};

}  // namespace qel::neon::imgproc::internal_averageUxV_v01
