// Laying out Image records, and creating and releasing them through the
// traced allocator.
#include "ImageOperation.h"

#include <climits>
#include <cstring>

#include "ALGONativeGalloc.h"
#include "ImagePlaneLayout.h"
#include "ImageTexts.h"
#include "LogPrintf.h"
#include "SdkStatus.h"

namespace tesk {
namespace {

using image_layout::Layout;

// Lays out image records and manages their memory. Each setImage form ends in one of two full
// forms, which validate the sizes, compute a layout and then apply it; the buffer form also sets
// the plane pointers. createImage allocates the record, and the pixels if none are given, before
// using the buffer form. freeImage undoes this through plane 0, whose pointer stands for the whole
// buffer.
bool sizesPositive(int w, int h, int stride, int scanline) {
  return w >= 1 && h >= 1 && stride >= 1 && scanline >= 1;
}

// The codes 10 to 24 store one byte per pixel in their first plane's rows;
// every other code two.
int64_t defaultStrideOf(int w, ImageFormatType format) {
  // Widened before doubling, so no int overflows: w 1920 with format 5 gives 3840, while w
  // 1073741824 gives 2147483648, which the caller can still compare with INT_MAX.
  return (format >= 10 && format <= 24) ? w : 2 * static_cast<int64_t>(w);
}

const char* sourceName() { return logFileBaseName(__FILE__); }

}  // namespace

int setImage(Image* image, int w, int h, int stride, int scanline, ImageFormatType format) {
  Layout layout;
  if (image == nullptr || !sizesPositive(w, h, stride, scanline) ||
      !image_layout::computeLayout(w, h, stride, scanline, format, layout)) {
    TESK_LOGE(kImageSetFormat, static_cast<void*>(image), w, h, stride, scanline);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  // The record is first written here, after every check has passed, which is what keeps a refused
  // call from changing it.
  image_layout::applyLayout(layout, static_cast<uint32_t>(w), static_cast<uint32_t>(h), format,
                            *image);
  return SDK_SUCCESS;
}

int setImage(Image& image, int w, int h, int stride, int scanline, ImageFormatType format) {
  return setImage(&image, w, h, stride, scanline, format);
}

// The buffer's capacity is not known here; it must hold at least the layout's bufferSize bytes. A
// pointer already in the record is overwritten without being freed.
int setImage(Image* image, void* buffer, int w, int h, int stride, int scanline,
             ImageFormatType format) {
  Layout layout;
  if (image == nullptr || buffer == nullptr || !sizesPositive(w, h, stride, scanline) ||
      !image_layout::computeLayout(w, h, stride, scanline, format, layout)) {
    TESK_LOGE(kImageSetBufferFormat, static_cast<void*>(image), buffer, w, h, stride, scanline);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  image_layout::applyLayout(layout, static_cast<uint32_t>(w), static_cast<uint32_t>(h), format,
                            *image);
  // Must follow applyLayout: the pointers are placed back to back, which depends on the plane
  // sizes just written to the record.
  image_layout::pointPlanesInto(*image, buffer);
  return SDK_SUCCESS;
}

int setImage(Image& image, void* buffer, int w, int h, int stride, int scanline,
             ImageFormatType format) {
  return setImage(&image, buffer, w, h, stride, scanline, format);
}

int setImage(Image* image, int w, int h, ImageFormatType format) {
  const int64_t stride = defaultStrideOf(w, format);
  if (image == nullptr || w < 1 || h < 1 || stride > INT_MAX) {
    TESK_LOGE(kImageSetShortFormat, static_cast<void*>(image), w, h);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  if (stride != w) TESK_LOGI(kImageStrideChangedFormat, format, static_cast<int>(stride));
  return setImage(image, w, h, static_cast<int>(stride), h, format);
}

int setImage(Image& image, int w, int h, ImageFormatType format) {
  return setImage(&image, w, h, format);
}

// Sizes are refused before anything is allocated, so that path has nothing to release.
Image* createImage(void* buffer, int w, int h, int stride, int scanline, ImageFormatType format) {
  Layout layout;
  if (!sizesPositive(w, h, stride, scanline) ||
      !image_layout::computeLayout(w, h, stride, scanline, format, layout)) {
    TESK_LOGE(kImageAllocateSizeFormat, w, h, stride, scanline);
    return nullptr;
  }
  Image* image = static_cast<Image*>(Native::malloc(sizeof(Image), sourceName(), __LINE__));
  if (image == nullptr) {
    TESK_LOGE(kImageRecordAllocationFailedLine);
    return nullptr;
  }
  // Unused planes and the spare bytes start cleared rather than undefined.
  std::memset(image, 0, sizeof(Image));
  void* pixels = buffer;
  if (pixels == nullptr) {
    pixels = Native::malloc(layout.bufferSize, sourceName(), __LINE__);
    if (pixels == nullptr) {
      TESK_LOGE(kImageBufferAllocationFailedLine);
      // The record would otherwise be lost, since the caller receives null and has no pointer to
      // free.
      Native::free(image, sourceName(), __LINE__);
      return nullptr;
    }
  }
  // The status is not looked at because the same sizes were accepted above and both pointers are
  // non-null by now.
  setImage(image, pixels, w, h, stride, scanline, format);
  return image;
}

// The stride is w for every format, unlike the short setImage, which doubles it outside the codes
// 10 to 24.
Image* createImage(void* buffer, int w, int h, ImageFormatType format) {
  return createImage(buffer, w, h, w, h, format);
}

int freeImage(Image& image) {
  if (image.plane[0].data != nullptr) {
    Native::free(image.plane[0].data, sourceName(), __LINE__);
    // Clearing the pointer makes a second call harmless. The other planes keep their old addresses
    // into the freed buffer, so they must not be read until the record is set again.
    image.plane[0].data = nullptr;
  }
  return SDK_SUCCESS;
}

int freeImage(Image* image) {
  if (image == nullptr) return SDK_SUCCESS;
  // The pixels go first, because their address is stored in the record freed next. This includes a
  // buffer the caller passed to createImage.
  freeImage(*image);
  Native::free(image, sourceName(), __LINE__);
  return SDK_SUCCESS;
}

}  // namespace tesk
