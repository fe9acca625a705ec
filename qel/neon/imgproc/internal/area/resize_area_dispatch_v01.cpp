/*
 * Compiles the three-channel area chooser here once, so files that include the header can link to
 * this copy.
 */
#include "qel/neon/imgproc/internal/area/resize_area_dispatch_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// These arguments must match the header's extern declaration, or that specialization is left
// without its definition.
template struct ResizeAreaDispatch<area_dispatch3::Nearest, area_dispatch3::AreaMantle,
                                   area_dispatch3::Averaging, area_dispatch3::TrueAreaMantle,
                                   area_dispatch3::PortableArea, false>;

}  // namespace qel::neon::imgproc::internal_resize_v01
