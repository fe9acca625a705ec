// 4:2:0 buffers over the traced allocator, and the conversions through the
// pipeline's kernel header.
#include "common/utils/YuvBuffers.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "ImageOperation.h"
#include "SdkStatus.h"
#include "common/utils/DebugUtilityTexts.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"

namespace {

constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;

// Sizes and strides of one conversion, the strides with 0 resolved.
struct YuvLayout {
  int width = 0;
  int height = 0;
  int lumaStride = 0;
  int chromaStride = 0;
  int pixelStride = 0;
};

// Bytes of the buffer behind a 4:2:0 image; 0 when not positive or beyond
// what an int can count.
int64_t yuvBufferBytes(int stride, int scanline) {
  const int64_t bytes = static_cast<int64_t>(stride) * scanline * 3 / 2;
  if (bytes < 1 || bytes > std::numeric_limits<int32_t>::max()) return 0;
  return bytes;
}

bool hasPlaneData(const Image* image, int plane) {
  return image != nullptr && image->plane[plane].data != nullptr;
}

// Plane 0 of a pixel image, null for a missing image.
unsigned char* pixelsOf(const Image* image) {
  return image != nullptr ? image->plane[0].data : nullptr;
}

int pixelStrideOf(const Image* image) {
  return image != nullptr ? static_cast<int>(image->plane[0].stride) : 0;
}

bool bothEven(int width, int height) { return width % 2 == 0 && height % 2 == 0; }

// A stride of 0 becomes `minimum`; false when the stride is shorter than
// `minimum` (a stride beyond the int range counts as negative, so shorter).
bool resolveStride(int& stride, int64_t minimum) {
  if (stride == 0) {
    if (minimum > std::numeric_limits<int32_t>::max()) return false;
    stride = static_cast<int>(minimum);
  }
  return stride >= minimum;
}

bool resolveStrides(YuvLayout& layout, int pixelBytes) {
  const int64_t width = layout.width;
  return resolveStride(layout.lumaStride, width) &&
         resolveStride(layout.chromaStride, width & ~int64_t{1}) &&
         resolveStride(layout.pixelStride, pixelBytes * width);
}

// The record's sizes and plane strides as the kernels' ints.
YuvLayout layoutOf(const Image& sizes, const Image& yuv, int pixelStride) {
  YuvLayout layout;
  layout.width = static_cast<int>(sizes.width);
  layout.height = static_cast<int>(sizes.height);
  layout.lumaStride = static_cast<int>(yuv.plane[0].stride);
  layout.chromaStride = static_cast<int>(yuv.plane[1].stride);
  layout.pixelStride = pixelStride;
  return layout;
}

// The checks of a conversion from 4:2:0 to pixels of `pixelBytes` bytes, in
// their order; the sizes come from the 4:2:0 image.
int checkYuvToPixels(const Image* yuv, const void* pixels, int pixelStride, int pixelBytes,
                     YuvLayout& layout) {
  if (!hasPlaneData(yuv, 0) || !hasPlaneData(yuv, 1) || pixels == nullptr) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  layout = layoutOf(*yuv, *yuv, pixelStride);
  if (layout.width < 1 || layout.height < 1) return SDK_INVALID_ARGUMENT_ERR;
  if (!bothEven(layout.width, layout.height)) return SDK_ERR_UNSUPPORT;
  if (!resolveStrides(layout, pixelBytes)) return SDK_INVALID_ARGUMENT_ERR;
  return SDK_SUCCESS;
}

// The checks of a conversion from four-byte pixels to 4:2:0, in their order:
// here the strides come before the odd sizes.
int checkRgbaToYuv(const Image* rgba, const Image* yuv, YuvLayout& layout) {
  if (!hasPlaneData(rgba, 0) || !hasPlaneData(yuv, 0) || !hasPlaneData(yuv, 1)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  layout = layoutOf(*rgba, *yuv, pixelStrideOf(rgba));
  if (layout.width < 1 || layout.height < 1) return SDK_INVALID_ARGUMENT_ERR;
  if (!resolveStrides(layout, kRgbaBytes)) return SDK_INVALID_ARGUMENT_ERR;
  if (!bothEven(layout.width, layout.height)) return SDK_ERR_UNSUPPORT;
  return SDK_SUCCESS;
}

int yuvToRgba(const Image* yuv, Image* rgba) {
  YuvLayout layout;
  const int status = checkYuvToPixels(yuv, pixelsOf(rgba), pixelStrideOf(rgba), kRgbaBytes, layout);
  if (status != SDK_SUCCESS) return status;
  vrel::kernels::yuv420ToRgba(yuv->plane[0].data, yuv->plane[1].data, rgba->plane[0].data,
                              layout.width, layout.height, layout.lumaStride, layout.chromaStride,
                              layout.pixelStride);
  return SDK_SUCCESS;
}

int rgbaToYuv(const Image* rgba, Image* yuv) {
  YuvLayout layout;
  const int status = checkRgbaToYuv(rgba, yuv, layout);
  if (status != SDK_SUCCESS) return status;
  vrel::kernels::rgbaToYuv420(rgba->plane[0].data, yuv->plane[0].data, yuv->plane[1].data,
                              layout.width, layout.height, layout.pixelStride, layout.lumaStride,
                              layout.chromaStride);
  return SDK_SUCCESS;
}

}  // namespace

void initYuvMemory(Image* image, ImageFormatType format, int width, int height, int stride,
                   int scanline) {
  const int64_t bytes = yuvBufferBytes(stride, scanline);
  void* buffer = bytes == 0
                     ? nullptr
                     : tesk::Native::malloc(static_cast<unsigned long>(bytes), VREL_TRACE_SITE);
  if (buffer == nullptr) {
    TESK_LOGE(vrel::debugutil::kYuvBufferFailedFormat, width, height, stride, scanline);
    return;
  }
  if (tesk::setImage(image, buffer, width, height, stride, scanline, format) != SDK_SUCCESS) {
    tesk::Native::free(buffer, VREL_TRACE_SITE);
    return;
  }
  std::memset(image->plane[0].data, 0, image->plane[0].planeSize);
}

void releaseYuvMemory(Image* image) {
  if (image == nullptr) return;
  vrel::freeTraced(image->plane[0].data, VREL_TRACE_SITE);
}

int yuv2rgba(Image* first, Image* second, bool toRgba) {
  return toRgba ? yuvToRgba(first, second) : rgbaToYuv(first, second);
}

int yuv2bgr(Image* yuv, unsigned char* dst) {
  YuvLayout layout;
  // Stride 0: the destination rows are packed.
  if (checkYuvToPixels(yuv, dst, 0, kRgbBytes, layout) == SDK_SUCCESS) {
    vrel::kernels::yuv420ToRgb(yuv->plane[0].data, yuv->plane[1].data, dst, layout.width,
                               layout.height, layout.lumaStride, layout.chromaStride,
                               layout.pixelStride);
  }
  return 0;
}
