#include "common/utils/FaceCrop.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/FaceCropTexts.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"

namespace {

using vrel::kernels::Byte;

constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;
// The kernels take byte strides as int: the widest row of four-byte pixels.
constexpr int kMaxRowPixels = INT_MAX / kRgbaBytes;

bool sideFits(int side) { return side >= 1 && side <= kMaxRowPixels; }

// The photograph's rows fit plane 0's int stride, and the box lies inside the
// photograph. Its size is the record's width and height: hosts may leave the
// plane's own fields at 0.
bool boxInsidePhotograph(const sFaceVRELFaceRect& box, const Image& photograph) {
  const ImagePlane& plane = photograph.plane[0];
  if (plane.stride > static_cast<uint32_t>(INT_MAX) ||
      static_cast<uint64_t>(photograph.width) * kRgbaBytes > plane.stride) {
    return false;
  }
  if (box.w < 1 || box.h < 1 || box.x < 0 || box.y < 0) return false;
  return static_cast<int64_t>(box.x) + box.w <= static_cast<int64_t>(photograph.width) &&
         static_cast<int64_t>(box.y) + box.h <= static_cast<int64_t>(photograph.height);
}

// Turns the packed w x h image `resized` upright into `turned`, and gives the
// image that holds the result: `resized` itself when there is no turn.
const Byte* turnUpright(int orientation, const Byte* resized, Byte* turned, int w, int h) {
  const int rowBytes = w * kRgbaBytes;
  switch (vrel::kernels::uprightTurn(orientation).value_or(qel::RotateMode::NONE)) {
    case qel::RotateMode::ROTATE_90_CW:
      vrel::kernels::rotateQuarter<kRgbaBytes>(qel::RotateMode::ROTATE_90_CW, resized, turned, w, h,
                                               rowBytes, h * kRgbaBytes);
      return turned;
    case qel::RotateMode::ROTATE_90_CCW:
      vrel::kernels::rotateQuarter<kRgbaBytes>(qel::RotateMode::ROTATE_90_CCW, resized, turned, w,
                                               h, rowBytes, h * kRgbaBytes);
      return turned;
    case qel::RotateMode::ROTATE_180:
      for (int r = 0; r < h; ++r) {
        vrel::kernels::reverseRow<kRgbaBytes>(turned + static_cast<ptrdiff_t>(h - 1 - r) * rowBytes,
                                              resized + static_cast<ptrdiff_t>(r) * rowBytes, w);
      }
      return turned;
    default:
      return resized;
  }
}

// The first three bytes of each four-byte pixel, packed.
void dropAlpha(const Byte* rgba, Byte* rgb, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    rgb[kRgbBytes * i] = rgba[kRgbaBytes * i];
    rgb[kRgbBytes * i + 1] = rgba[kRgbaBytes * i + 1];
    rgb[kRgbBytes * i + 2] = rgba[kRgbaBytes * i + 2];
  }
}

// The crop proper over two scratch buffers of at least the box's and the
// destination's RGBA bytes: the box's rows packed into `a`, resized into `b`,
// turned back into `a` (or left in `b`), then written as RGB.
int cropUpright(const ImagePlane& plane, const sFaceVRELFaceRect& box, Byte* dst, int dstW,
                int dstH, int orientation, Byte* a, Byte* b) {
  const int boxRowBytes = box.w * kRgbaBytes;
  const Byte* first = plane.data + static_cast<size_t>(box.y) * plane.stride +
                      static_cast<size_t>(box.x) * kRgbaBytes;
  vrel::kernels::copyRows(first, a, boxRowBytes, box.h, static_cast<int>(plane.stride),
                          boxRowBytes);
  const int status = vrel::kernels::resizeRgbaBilinear(a, b, box.w, box.h, dstW, dstH, boxRowBytes,
                                                       dstW * kRgbaBytes);
  if (status != SDK_SUCCESS) return status;
  const Byte* upright = turnUpright(orientation, b, a, dstW, dstH);
  dropAlpha(upright, dst, static_cast<size_t>(dstW) * static_cast<size_t>(dstH));
  return SDK_SUCCESS;
}

}  // namespace

int getFaceRoi_RGBA(Image* photograph, unsigned char* dst, unsigned char* /*unused*/,
                    sFaceVRELFaceRect box, int dstW, int dstH, int bytesPerPixel, int orientation,
                    const char* tag) {
  TESK_LOGI(vrel::facecrop::kCropRequestFormat, tag != nullptr ? tag : "", box.x, box.y, box.w,
            box.h, dstW, dstH, bytesPerPixel, orientation);
  // Everything is checked before the scratch buffers are taken, so a refused
  // request costs no allocation.
  if (photograph == nullptr || dst == nullptr || bytesPerPixel != kRgbaBytes || !sideFits(dstW) ||
      !sideFits(dstH)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const ImagePlane& plane = photograph->plane[0];
  if (plane.data == nullptr || !boxInsidePhotograph(box, *photograph)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }

  // Each scratch buffer holds the box's RGBA bytes or the destination's,
  // whichever is more.
  const unsigned long boxBytes =
      static_cast<unsigned long>(box.w) * kRgbaBytes * static_cast<unsigned long>(box.h);
  const unsigned long dstBytes =
      static_cast<unsigned long>(dstW) * kRgbaBytes * static_cast<unsigned long>(dstH);
  const unsigned long scratchBytes = std::max(boxBytes, dstBytes);
  Byte* a = static_cast<Byte*>(tesk::Native::malloc(scratchBytes, VREL_TRACE_SITE));
  Byte* b = static_cast<Byte*>(tesk::Native::malloc(scratchBytes, VREL_TRACE_SITE));
  int status = SDK_MEMORY_ALLOCATE_ERR;
  if (a != nullptr && b != nullptr) {
    status = cropUpright(plane, box, dst, dstW, dstH, orientation, a, b);
  }
  vrel::freeTraced(a, VREL_TRACE_SITE);
  vrel::freeTraced(b, VREL_TRACE_SITE);
  return status;
}

bool rgbSquareFits(int side, unsigned long bufferBytes) {
  if (side < 1) return false;
  const uint64_t bytes = static_cast<uint64_t>(side) * static_cast<uint64_t>(side) * kRgbBytes;
  return bytes <= bufferBytes;
}
