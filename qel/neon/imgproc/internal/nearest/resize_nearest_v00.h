// The nearest-neighbour selector for interleaved three-channel 8-bit images:
// an exact ratio with a fixed-ratio kernel goes to that kernel, everything
// else to the flexible dispatcher (windowed bodies or the portable body).
#pragma once

#include "qel/cpp/imgproc/internal/resize_nearest_v00.h"
#include "qel/neon/imgproc/internal/nearest/resize_nearest_fixed_v00.h"
#include "qel/neon/imgproc/internal/nearest/resize_nearest_flex_v00.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v00 {

template <typename T, int Channels, int Planes, qel::InterpMode Mode, typename Real, int Zero,
          bool Flag>
struct Resize_v00;

template <int P, int Q>
using NearestFixed3 =
    ResizeNearestFixed<unsigned char, 3, 1, P, Q, ResizeNearestFixedCore<unsigned char, 3, P, Q>>;

using NearestPortable3 =
    cpp::imgproc::internal_resize_v00::Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST,
                                                  float, 0, false>;

using NearestFlexDispatch3 =
    ResizeNearestFlexDispatch<ResizeNearestFlexMantle<unsigned char, 3, 1>, NearestPortable3>;

template <>
struct Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false> {
  // The first ratio that both axes share decides: 2:1, 3:1, 4:1, 1:2, 1:3,
  // 1:4, 3:2, otherwise the flexible dispatcher. Returns the kernel's status.
  static int resize(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                    int dstH, int srcStride, int dstStride);
};

extern template struct ResizeNearestFixed<unsigned char, 3, 1, 2, 1,
                                          ResizeNearestFixedCore<unsigned char, 3, 2, 1>>;
extern template struct ResizeNearestFixed<unsigned char, 3, 1, 3, 1,
                                          ResizeNearestFixedCore<unsigned char, 3, 3, 1>>;
extern template struct ResizeNearestFixed<unsigned char, 3, 1, 4, 1,
                                          ResizeNearestFixedCore<unsigned char, 3, 4, 1>>;
extern template struct ResizeNearestFixed<unsigned char, 3, 1, 1, 2,
                                          ResizeNearestFixedCore<unsigned char, 3, 1, 2>>;
extern template struct ResizeNearestFixed<unsigned char, 3, 1, 1, 3,
                                          ResizeNearestFixedCore<unsigned char, 3, 1, 3>>;
extern template struct ResizeNearestFixed<unsigned char, 3, 1, 1, 4,
                                          ResizeNearestFixedCore<unsigned char, 3, 1, 4>>;
extern template struct ResizeNearestFixed<unsigned char, 3, 1, 3, 2,
                                          ResizeNearestFixedCore<unsigned char, 3, 3, 2>>;

}  // namespace qel::neon::imgproc::internal_resize_v00
