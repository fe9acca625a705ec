// The area-mode chooser for interleaved three-channel 8-bit images. By the two
// size ratios it picks one engine:
//   - both sides reduced by whole factors: integer-factor averaging;
//   - no side shrinking: nearest neighbour when both output sizes are whole
//     multiples, the area-coefficient engine otherwise;
//   - a shrinking side with the other side enlarged more than sixteen-fold:
//     the portable area resize;
//   - the exact two-thirds reduction: its fixed-weight true-area kernel;
//   - any other shrink: the general true-area engine.
// The size tests use 64-bit products so that no size pair matches through a
// wrapped product.
#pragma once

#include <cmath>
#include <cstdint>

#include "qel/cpp/imgproc/internal/resize_area_v00.h"
#include "qel/cpp/imgproc/internal/resize_nearest_v00.h"
#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"
#include "qel/neon/imgproc/internal/area/resize_average_v01.h"
#include "qel/neon/imgproc/internal/nearest/resize_nearest_v00.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_v01.h"
#include "qel/qel_types.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace area_dispatch_detail {

inline bool isWholeMultiple(int a, int b) { return a % b == 0; }

// 3 * dst = 2 * src.
inline bool isTwoThirds(int dst, int src) {
  return static_cast<int64_t>(3) * dst == static_cast<int64_t>(2) * src;
}

inline bool enlargedMoreThanSixteenfold(int dst, int src) {
  return static_cast<int64_t>(dst) > static_cast<int64_t>(16) * src;
}

}  // namespace area_dispatch_detail

template <typename Nearest, typename AreaMantle, typename Averaging, typename TrueAreaMantle,
          typename PortableArea, bool Flag>
struct ResizeAreaDispatch {
  // Expects what the front guarantees: valid pointers, sizes of at least 1,
  // positive strides of at least a row, separate buffers. Returns 0.
  static int resize(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                    int dstH, int srcStride, int dstStride) {
    using namespace area_dispatch_detail;
    if (isWholeMultiple(srcW, dstW) && isWholeMultiple(srcH, dstH)) {
      if (srcW == dstW && srcH == dstH) {
        return Nearest::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
      }
      Averaging::averageUxV(src, dst, srcW, srcH, srcW / dstW, srcH / dstH, srcStride, dstStride,
                            true);
      return 0;
    }
    if (srcW <= dstW && srcH <= dstH) {
      if (isWholeMultiple(dstW, srcW) && isWholeMultiple(dstH, srcH)) {
        return Nearest::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
      }
      AreaMantle::Flex::template resizeInternal<typename AreaMantle::AreaCoefficients>(
          src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
      return 0;
    }
    if (enlargedMoreThanSixteenfold(dstW, srcW) || enlargedMoreThanSixteenfold(dstH, srcH)) {
      return PortableArea::resizeAreaShrink(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
    }
    if (isTwoThirds(dstW, srcW) && isTwoThirds(dstH, srcH)) {
      TrueAreaMantle::TwoThirds::resizeInternal(src, dst, srcW, dstW, dstH, srcStride, dstStride);
      return 0;
    }
    const float n = std::fmax(std::ceil(static_cast<float>(srcW) / static_cast<float>(dstW)), 2.0f);
    if (n < 16.0f) {
      TrueAreaMantle::General::template resizeScaleXDispatch<true>(src, dst, srcW, srcH, dstW, dstH,
                                                                   srcStride, dstStride);
    } else {
      TrueAreaMantle::General::template resizeScaleXDispatch<false>(src, dst, srcW, srcH, dstW,
                                                                    dstH, srcStride, dstStride);
    }
    return 0;
  }
};

// The engines of the three-channel chooser, named once for the alias and
// for the instantiation compiled in resize_area_dispatch_v01.cpp.
namespace area_dispatch3 {
using Nearest =
    internal_resize_v00::Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false>;
using AreaMantle = ResizeBilinearMantle<ResizeBilinearFlex<unsigned char, 3, 1, 0, false>>;
using Averaging = internal_averageUxV_v01::averageUxV_v01<unsigned char, 3, 1, 0, false>;
using TrueAreaMantle = TrueResizeAreaMantle<unsigned char, 3, 1, 0, false>;
using PortableArea =
    cpp::imgproc::internal_resize_v00::Resize_v00<unsigned char, 3, 1, qel::InterpMode::AREA, float,
                                                  0, false>;
}  // namespace area_dispatch3

// The chooser of the three-channel area front.
using AreaDispatch3 =
    ResizeAreaDispatch<area_dispatch3::Nearest, area_dispatch3::AreaMantle,
                       area_dispatch3::Averaging, area_dispatch3::TrueAreaMantle,
                       area_dispatch3::PortableArea, false>;

extern template struct ResizeAreaDispatch<area_dispatch3::Nearest, area_dispatch3::AreaMantle,
                                          area_dispatch3::Averaging, area_dispatch3::TrueAreaMantle,
                                          area_dispatch3::PortableArea, false>;

}  // namespace qel::neon::imgproc::internal_resize_v01
