/*
 * Turns one-byte-per-pixel planes to upright and back. The two entry points differ only in how the
 * orientation is mapped to a turn; both then pass through one dispatcher. Quarter turns go through
 * a checking wrapper, while half turns and copies hand their arguments and status straight to the
 * kernels. No state is kept between calls.
 */
#include "common/utils/PlaneTurns.h"

#include <optional>

#include "SdkStatus.h"
#include "common/utils/PipelineKernels.h"

namespace {

using vrel::kernels::Byte;

// The quarter-turn body checks nothing, so its preconditions are checked
// here: present and separate buffers, positive sizes, rows that fit their
// strides. The destination row is `height` bytes long.
int turnQuarter(qel::RotateMode turn, const Byte* src, Byte* dst, int width, int height,
                int srcStride, int dstStride) {
  if (src == nullptr || dst == nullptr || width < 1 || height < 1 || src == dst) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  // Zero strides are resolved before the length check, which would otherwise reject them. For a 4
  // x 6 source they become 4 and 6, because a turned row holds one pixel from each source row.
  if (srcStride == 0) srcStride = width;
  if (dstStride == 0) dstStride = height;
  if (srcStride < width || dstStride < height) return SDK_INVALID_ARGUMENT_ERR;
  vrel::kernels::rotateQuarter<1>(turn, src, dst, width, height, srcStride, dstStride);
  return SDK_SUCCESS;
}

// `turn` empty (an orientation without a turn) copies like NONE.
int turnPlane(std::optional<qel::RotateMode> turn, const Byte* src, Byte* dst, int width,
              int height, int srcStride, int dstStride) {
  // An explicit NONE, an empty turn and any unlisted mode all end in the copy, so an unexpected
  // orientation still fills the destination.
  switch (turn.value_or(qel::RotateMode::NONE)) {
    case qel::RotateMode::ROTATE_90_CW:
      return turnQuarter(qel::RotateMode::ROTATE_90_CW, src, dst, width, height, srcStride,
                         dstStride);
    case qel::RotateMode::ROTATE_90_CCW:
      return turnQuarter(qel::RotateMode::ROTATE_90_CCW, src, dst, width, height, srcStride,
                         dstStride);
    case qel::RotateMode::ROTATE_180:
      return vrel::kernels::rotateHalf<1>(src, dst, width, height, srcStride, dstStride);
    default:
      return vrel::kernels::rotateCopy<1>(src, dst, width, height, srcStride, dstStride);
  }
}

}  // namespace

int rotateFaceToUpright(int orientation, const unsigned char* src, unsigned char* dst, int width,
                        int height, int srcStride, int dstStride) {
  return turnPlane(vrel::kernels::uprightTurn(orientation), src, dst, width, height, srcStride,
                   dstStride);
}

int rotateFaceToOriginal(int orientation, const unsigned char* src, unsigned char* dst, int width,
                         int height, int srcStride, int dstStride) {
  return turnPlane(vrel::kernels::turnBack(orientation), src, dst, width, height, srcStride,
                   dstStride);
}
