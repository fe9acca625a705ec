/*
 * Allocates and releases the pixel buffer behind an image record. The size is computed and bounded
 * first, then the buffer is allocated, attached to the record and zeroed. Release undoes this and
 * frees the record too.
 */
#include "common/utils/VrelFaceUtil.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "ImageOperation.h"
#include "SdkStatus.h"
#include "common/utils/TracedObjects.h"

namespace {

constexpr int kTwoPlaneFormat = 5;

// Bytes of the buffer behind an image of that layout, or 0 when the sizes are
// not positive or the buffer would not fit an int plane size.
uint64_t imageBufferBytes(ImageFormatType format, int width, int height, int stride, int scanline) {
  if (width < 1 || height < 1 || stride < 1 || scanline < 1) return 0;
  uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(scanline);
  // Multiplying before halving keeps odd products exact to the byte: 5 x 3 gives 45 / 2 = 22. Even
  // the largest int sizes stay within 64 bits here.
  if (static_cast<int>(format) == kTwoPlaneFormat) bytes = bytes * 3 / 2;
  return bytes <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? bytes : 0;
}

}  // namespace

int prepareImageData(Image* image, ImageFormatType format, int width, int height, int stride,
                     int scanline) {
  const uint64_t bytes = imageBufferBytes(format, width, height, stride, scanline);
  if (image == nullptr || bytes == 0) return SDK_INVALID_ARGUMENT_ERR;
  void* buffer = tesk::Native::malloc(static_cast<unsigned long>(bytes), VREL_TRACE_SITE);
  if (buffer == nullptr) return SDK_MEMORY_ALLOCATE_ERR;
  const int status = tesk::setImage(image, buffer, width, height, stride, scanline, format);
  // The record has not taken the buffer over, so it must be freed here or it would leak.
  if (status != SDK_SUCCESS) {
    tesk::Native::free(buffer, VREL_TRACE_SITE);
    return status;
  }
  std::memset(image->plane[0].data, 0, image->plane[0].planeSize);
  return SDK_SUCCESS;
}

void releaseImageData(Image* image) {
  if (image == nullptr) return;
  // The buffer goes first because its pointer is read from the record. The record must itself be a
  // traced heap block, not a local or a member.
  vrel::freeTraced(image->plane[0].data, VREL_TRACE_SITE);
  tesk::Native::free(image, VREL_TRACE_SITE);
}
