#include "common/utils/FaceCrop.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/ChannelConversions.h"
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

bool isQuarterTurn(int orientation) {
  const qel::RotateMode turn =
      vrel::kernels::uprightTurn(orientation).value_or(qel::RotateMode::NONE);
  return turn == qel::RotateMode::ROTATE_90_CW || turn == qel::RotateMode::ROTATE_90_CCW;
}

// The w x h RGBA image `rgba` (rows `stride` bytes apart) turned upright and
// written as packed RGB into `dst`. A quarter turn goes through `turned` (w x h
// RGBA pixels); a half turn and no turn drop the alpha byte in the same pass.
void writeUpright(int orientation, const Byte* rgba, int stride, Byte* turned, Byte* dst, int w,
                  int h) {
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  const size_t rgbRow = static_cast<size_t>(w) * kRgbBytes;
  const qel::RotateMode turn =
      vrel::kernels::uprightTurn(orientation).value_or(qel::RotateMode::NONE);
  switch (turn) {
    case qel::RotateMode::ROTATE_90_CW:
    case qel::RotateMode::ROTATE_90_CCW:
      vrel::kernels::rotateQuarter<kRgbaBytes>(turn, rgba, turned, w, h, stride, h * kRgbaBytes);
      vrel::channels::rgbaToRgb(turned, dst, pixels);
      return;
    case qel::RotateMode::ROTATE_180:
      // Row r, reversed, is row h - 1 - r of the upright image.
      for (int r = 0; r < h; ++r) {
        vrel::channels::rgbaToRgbReversed(rgba + static_cast<ptrdiff_t>(r) * stride,
                                          dst + static_cast<size_t>(h - 1 - r) * rgbRow,
                                          static_cast<size_t>(w));
      }
      return;
    default:
      if (stride == w * kRgbaBytes) {
        vrel::channels::rgbaToRgb(rgba, dst, pixels);
        return;
      }
      for (int r = 0; r < h; ++r) {
        vrel::channels::rgbaToRgb(rgba + static_cast<ptrdiff_t>(r) * stride,
                                  dst + static_cast<size_t>(r) * rgbRow, static_cast<size_t>(w));
      }
      return;
  }
}

// Whether the box has the destination's size: the resize would copy its rows
// as they are, so they are read in place instead.
bool keepsSize(const sFaceVRELFaceRect& box, int dstW, int dstH) {
  return box.w == dstW && box.h == dstH;
}

// The crop proper: the box resized straight out of the photograph (the
// resize takes the plane's stride) into `resized`, or read in place when it
// keeps its size, then written upright. The scratch buffers hold the
// destination's RGBA bytes; `resized` is only used for a resize, `turned`
// only for a quarter turn.
int cropUpright(const ImagePlane& plane, const sFaceVRELFaceRect& box, Byte* dst, int dstW,
                int dstH, int orientation, Byte* resized, Byte* turned) {
  const Byte* first = plane.data + static_cast<size_t>(box.y) * plane.stride +
                      static_cast<size_t>(box.x) * kRgbaBytes;
  const int stride = static_cast<int>(plane.stride);
  if (keepsSize(box, dstW, dstH)) {
    writeUpright(orientation, first, stride, turned, dst, dstW, dstH);
    return SDK_SUCCESS;
  }
  const int status = vrel::kernels::resizeRgbaBilinear(first, resized, box.w, box.h, dstW, dstH,
                                                       stride, dstW * kRgbaBytes);
  if (status != SDK_SUCCESS) return status;
  writeUpright(orientation, resized, dstW * kRgbaBytes, turned, dst, dstW, dstH);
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

  // The resized image (none for a box that keeps its size), and for a
  // quarter turn the turned one, each of the destination's RGBA bytes.
  const unsigned long dstBytes =
      static_cast<unsigned long>(dstW) * kRgbaBytes * static_cast<unsigned long>(dstH);
  const bool resize = !keepsSize(box, dstW, dstH);
  const bool quarter = isQuarterTurn(orientation);
  Byte* resized =
      resize ? static_cast<Byte*>(tesk::Native::malloc(dstBytes, VREL_TRACE_SITE)) : nullptr;
  Byte* turned =
      quarter ? static_cast<Byte*>(tesk::Native::malloc(dstBytes, VREL_TRACE_SITE)) : nullptr;
  int status = SDK_MEMORY_ALLOCATE_ERR;
  if ((resized != nullptr || !resize) && (turned != nullptr || !quarter)) {
    status = cropUpright(plane, box, dst, dstW, dstH, orientation, resized, turned);
  }
  vrel::freeTraced(resized, VREL_TRACE_SITE);
  vrel::freeTraced(turned, VREL_TRACE_SITE);
  return status;
}

bool rgbSquareFits(int side, unsigned long bufferBytes) {
  if (side < 1) return false;
  const uint64_t bytes = static_cast<uint64_t>(side) * static_cast<uint64_t>(side) * kRgbBytes;
  return bytes <= bufferBytes;
}
