// Windowed bodies, four channels, height kept or reduced. Until the window
// gather exists they run the generic body, which gives the same bytes.
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <int N>
void BilinearWindowRgbaKeepHeight<N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                                          int dstW, int dstH, int srcStride, int dstStride) {
  BilinearGenericBody<4>::keepHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

template struct BilinearWindowRgbaKeepHeight<2>;
template struct BilinearWindowRgbaKeepHeight<3>;
template struct BilinearWindowRgbaKeepHeight<4>;
template struct BilinearWindowRgbaKeepHeight<5>;
template struct BilinearWindowRgbaKeepHeight<6>;
template struct BilinearWindowRgbaKeepHeight<7>;
template struct BilinearWindowRgbaKeepHeight<8>;
template struct BilinearWindowRgbaKeepHeight<9>;
template struct BilinearWindowRgbaKeepHeight<10>;
template struct BilinearWindowRgbaKeepHeight<11>;
template struct BilinearWindowRgbaKeepHeight<12>;
template struct BilinearWindowRgbaKeepHeight<13>;
template struct BilinearWindowRgbaKeepHeight<14>;
template struct BilinearWindowRgbaKeepHeight<15>;
template struct BilinearWindowRgbaKeepHeight<16>;

}  // namespace qel::neon::imgproc::internal_resize_v01
