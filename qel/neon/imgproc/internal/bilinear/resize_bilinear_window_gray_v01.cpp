// Windowed bodies, one channel, both vertical directions. Until the window
// gather exists they run the generic body, which gives the same bytes.
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_generic_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <bool UpscaleY, int N>
void BilinearWindowGray<UpscaleY, N>::run(const uint8_t* src, uint8_t* dst, int srcW, int srcH,
                                          int dstW, int dstH, int srcStride, int dstStride) {
  if constexpr (UpscaleY) {
    BilinearGenericBody<1>::enlargeHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  } else {
    BilinearGenericBody<1>::keepHeight(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
}

#define QEL_BILINEAR_WINDOW_GRAY(n)          \
  template struct BilinearWindowGray<false, n>; \
  template struct BilinearWindowGray<true, n>;
QEL_BILINEAR_WINDOW_GRAY(2)
QEL_BILINEAR_WINDOW_GRAY(3)
QEL_BILINEAR_WINDOW_GRAY(4)
QEL_BILINEAR_WINDOW_GRAY(5)
QEL_BILINEAR_WINDOW_GRAY(6)
QEL_BILINEAR_WINDOW_GRAY(7)
QEL_BILINEAR_WINDOW_GRAY(8)
QEL_BILINEAR_WINDOW_GRAY(9)
QEL_BILINEAR_WINDOW_GRAY(10)
QEL_BILINEAR_WINDOW_GRAY(11)
QEL_BILINEAR_WINDOW_GRAY(12)
QEL_BILINEAR_WINDOW_GRAY(13)
QEL_BILINEAR_WINDOW_GRAY(14)
QEL_BILINEAR_WINDOW_GRAY(15)
QEL_BILINEAR_WINDOW_GRAY(16)
#undef QEL_BILINEAR_WINDOW_GRAY

}  // namespace qel::neon::imgproc::internal_resize_v01
