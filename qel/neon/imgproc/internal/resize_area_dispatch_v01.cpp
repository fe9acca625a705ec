/*
 * Explicitly instantiates the area-resize dispatcher for three-channel 8-bit images.
 */
#include "qel/neon/imgproc/internal/resize_area_dispatch_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// The first argument is the nearest-neighbour selector and the fifth the portable area body, so
// both types must match the specializations declared elsewhere exactly.
template struct ResizeAreaDispatch<
    internal_resize_v00::Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false>,
    ResizeBilinearMantle<ResizeBilinearFlex<unsigned char, 3, 1, 0, false>>,
    internal_averageUxV_v01::averageUxV_v01<unsigned char, 3, 1, 0, false>,
    TrueResizeAreaMantle<unsigned char, 3, 1, 0, false>,
    cpp::imgproc::internal_resize_v00::Resize_v00<unsigned char, 3, 1, qel::InterpMode::AREA, float,
                                                  0, false>,
    false>;

}  // namespace qel::neon::imgproc::internal_resize_v01
