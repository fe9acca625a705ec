// Reading an image file into a traced buffer and appending an image's planes
// to a file.
#include "ALGONativeGalloc.h"
#include "FileOperation.h"
#include "ImageOperation.h"
#include "ImagePlaneLayout.h"
#include "ImageTexts.h"
#include "LogPrintf.h"
#include "SdkStatus.h"

namespace tesk {

// Moves images between files and records. readImage works out the layout before touching the file,
// loads the whole file, and hands the buffer to the record only once it is known to be long
// enough. writeImage checks the record and then appends its planes one by one. A buffer the record
// already holds is not released by a read, so free it first.
int readImage(const char* path, Image* image, int w, int h, int stride, int scanline,
              ImageFormatType format) {
  image_layout::Layout layout;
  if (path == nullptr || image == nullptr || w < 1 || h < 1 || stride < 1 || scanline < 1 ||
      !image_layout::computeLayout(w, h, stride, scanline, format, layout)) {
    TESK_LOGE(kImageReadArgumentsFormat, static_cast<const void*>(path), static_cast<void*>(image),
              w, h, stride, scanline);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  int length = 0;
  char* buffer = freadFile(path, length);
  if (buffer == nullptr) {
    // The buffer form refuses the missing buffer with its own line.
    return setImage(image, nullptr, w, h, stride, scanline, format);
  }
  // The record must never describe bytes that the buffer does not hold.
  if (static_cast<uint32_t>(length) < layout.bufferSize) {
    TESK_LOGE(kImageReadShortFormat, path, length, layout.bufferSize);
    // The record has not been touched yet, so releasing the buffer here leaves no plane pointing
    // at it. A file longer than the layout is accepted, and its extra bytes stay unused behind the
    // last plane.
    Native::free(buffer, logFileBaseName(__FILE__), __LINE__);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  const int status = setImage(image, buffer, w, h, stride, scanline, format);
  if (status != SDK_SUCCESS) Native::free(buffer, logFileBaseName(__FILE__), __LINE__);
  return status;
}

int readImage(const char* path, Image& image, int w, int h, int stride, int scanline,
              ImageFormatType format) {
  return readImage(path, &image, w, h, stride, scanline, format);
}

int writeImage(const char* path, const Image* image) {
  // The 514 or 1027 from the check is turned into 770 for the caller. A record with no planes
  // passes and writes nothing.
  if (checkImage(image) != SDK_SUCCESS) return SDK_INPUT_ARGUMENT_ERR;
  if (path == nullptr) {
    TESK_LOGE(kImageWriteArgumentsFormat, static_cast<const void*>(path),
              static_cast<const void*>(image));
    return SDK_INPUT_ARGUMENT_ERR;
  }
  for (uint32_t i = 0; i < image->numPlane; ++i) {
    const ImagePlane& plane = image->plane[i];
    // Whole planes are written, row padding included. A failure leaves the planes already appended
    // in the file, and a repeated call adds another image behind the first.
    const int status = writeFileAdd(path, plane.data, static_cast<int>(plane.planeSize));
    if (status != SDK_SUCCESS) {
      TESK_LOGE(kImageWriteFailedFormat, status, statusToStringSafe(status));
      return status;
    }
  }
  return SDK_SUCCESS;
}

}  // namespace tesk
