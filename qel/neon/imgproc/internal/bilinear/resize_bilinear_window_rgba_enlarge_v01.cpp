// Windowed bodies, four channels, height enlarged. Until the window
// gather exists they run the generic body, which gives the same bytes.
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <int N>
void BilinearWindowRgbaEnlargeHeight<N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                                          int dstW, int dstH, int srcStride, int dstStride) {
  BilinearGenericBody<4>::enlargeHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

template struct BilinearWindowRgbaEnlargeHeight<2>;
template struct BilinearWindowRgbaEnlargeHeight<3>;
template struct BilinearWindowRgbaEnlargeHeight<4>;
template struct BilinearWindowRgbaEnlargeHeight<5>;
template struct BilinearWindowRgbaEnlargeHeight<6>;
template struct BilinearWindowRgbaEnlargeHeight<7>;
template struct BilinearWindowRgbaEnlargeHeight<8>;
template struct BilinearWindowRgbaEnlargeHeight<9>;
template struct BilinearWindowRgbaEnlargeHeight<10>;
template struct BilinearWindowRgbaEnlargeHeight<11>;
template struct BilinearWindowRgbaEnlargeHeight<12>;
template struct BilinearWindowRgbaEnlargeHeight<13>;
template struct BilinearWindowRgbaEnlargeHeight<14>;
template struct BilinearWindowRgbaEnlargeHeight<15>;
template struct BilinearWindowRgbaEnlargeHeight<16>;

}  // namespace qel::neon::imgproc::internal_resize_v01
