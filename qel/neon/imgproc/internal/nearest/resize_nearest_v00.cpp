/*
 * Selects the kernel for a nearest-neighbour resize of interleaved three-channel 8-bit images.
 * Both axes are tested against the exact ratios one after another, and the first match hands all
 * arguments unchanged to its fixed kernel. Sizes that match none go to the flexible dispatcher.
 * The fixed kernels are also explicitly instantiated here.
 */
#include "qel/neon/imgproc/internal/nearest/resize_nearest_v00.h"

#include <cstdint>

namespace qel::neon::imgproc::internal_resize_v00 {

// These seven definitions pair with the extern template declarations in the header, which suppress
// implicit instantiation in other units; dropping one here can leave its callers unresolved at
// link time.
template struct ResizeNearestFixed<unsigned char, 3, 1, 2, 1,
                                   ResizeNearestFixedCore<unsigned char, 3, 2, 1>>;
template struct ResizeNearestFixed<unsigned char, 3, 1, 3, 1,
                                   ResizeNearestFixedCore<unsigned char, 3, 3, 1>>;
template struct ResizeNearestFixed<unsigned char, 3, 1, 4, 1,
                                   ResizeNearestFixedCore<unsigned char, 3, 4, 1>>;
template struct ResizeNearestFixed<unsigned char, 3, 1, 1, 2,
                                   ResizeNearestFixedCore<unsigned char, 3, 1, 2>>;
template struct ResizeNearestFixed<unsigned char, 3, 1, 1, 3,
                                   ResizeNearestFixedCore<unsigned char, 3, 1, 3>>;
template struct ResizeNearestFixed<unsigned char, 3, 1, 1, 4,
                                   ResizeNearestFixedCore<unsigned char, 3, 1, 4>>;
template struct ResizeNearestFixed<unsigned char, 3, 1, 3, 2,
                                   ResizeNearestFixedCore<unsigned char, 3, 3, 2>>;

namespace {

// Whether a = k * b, with the product formed in 64 bits so that no size pair
// matches through a wrapped product.
bool isMultiple(int a, int k, int b) {
  // With k = 4 and b = 1073741824 a 32-bit product could wrap to 0 and match a = 0.
  return static_cast<int64_t>(a) == static_cast<int64_t>(k) * static_cast<int64_t>(b);
}

bool bothAxes(int a0, int k, int b0, int a1, int b1) {
  return isMultiple(a0, k, b0) && isMultiple(a1, k, b1);
}

}  // namespace

int Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false>::resize(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  // For positive sizes at most one ratio can hold, so the order of the tests does not affect the
  // choice.
  if (bothAxes(srcW, 2, dstW, srcH, dstH)) {
    return NearestFixed3<2, 1>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  if (bothAxes(srcW, 3, dstW, srcH, dstH)) {
    return NearestFixed3<3, 1>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  if (bothAxes(srcW, 4, dstW, srcH, dstH)) {
    return NearestFixed3<4, 1>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  // Enlargements swap the roles: the destination must be the multiple of the source.
  if (bothAxes(dstW, 2, srcW, dstH, srcH)) {
    return NearestFixed3<1, 2>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  if (bothAxes(dstW, 3, srcW, dstH, srcH)) {
    return NearestFixed3<1, 3>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  if (bothAxes(dstW, 4, srcW, dstH, srcH)) {
    return NearestFixed3<1, 4>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  // 3:2 has no whole factor, so it is cross-multiplied: 1920x1080 to 1280x720 gives 3840 = 3840
  // and 2160 = 2160.
  const bool twoThirds = static_cast<int64_t>(2) * srcW == static_cast<int64_t>(3) * dstW &&
                         static_cast<int64_t>(2) * srcH == static_cast<int64_t>(3) * dstH;
  if (twoThirds) {
    return NearestFixed3<3, 2>::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
  }
  // Equal sizes and mixed ratios also land here, such as 640x480 to 320x160, which is 2:1 across
  // but 3:1 down.
  return NearestFlexDispatch3::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

}  // namespace qel::neon::imgproc::internal_resize_v00
