// Validation and printing of Image records.
#include "ImageOperation.h"
#include "ImageTexts.h"
#include "LogPrintf.h"
#include "SdkStatus.h"

namespace tesk {
namespace {

// Decides whether image records are usable and writes their contents to the log. checkImage tests
// the header first, then each valid plane through planeUsable, and stops at the first failure;
// checkImageListValid runs it over a list. printfImage stands apart: apart from refusing a null
// record it judges nothing and prints whatever the fields hold.
bool planeUsable(const ImagePlane& plane) {
  return plane.width != 0 && plane.height != 0 && plane.stride >= plane.width &&
         plane.scanline >= plane.height && plane.data != nullptr && plane.planeSize != 0;
}

}  // namespace

int checkImage(const Image* image) {
  if (image == nullptr) {
    TESK_LOGE(kImageNullLine);
    return SDK_INPUT_BUFFER_NULL_ERR;
  }
  // The plane count is bounded here, before the loop indexes the fixed array of four planes. A
  // count of 0 passes, and the header's width and height are not compared with those of the
  // planes.
  if (image->width == 0 || image->height == 0 || image->numPlane > kImageMaxPlanes) {
    TESK_LOGE(kImageSizeFormat, image->width, image->height, image->numPlane);
    return SDK_IMAGE_SIZE_ERR;
  }
  for (uint32_t i = 0; i < image->numPlane; ++i) {
    const ImagePlane& plane = image->plane[i];
    if (!planeUsable(plane)) {
      TESK_LOGI(kImagePlaneFormat, i, plane.width, plane.height, plane.stride, plane.scanline,
                static_cast<void*>(plane.data), plane.planeSize);
      return SDK_INPUT_BUFFER_NULL_ERR;
    }
  }
  return SDK_SUCCESS;
}

int checkImageListValid(InputImage* list) {
  if (list == nullptr) {
    TESK_LOGE(kImageListNullFormat, static_cast<void*>(list));
    return SDK_INPUT_BUFFER_NULL_ERR;
  }
  if (list->imageNum == 0) {
    TESK_LOGE(kImageListEmptyFormat, list->imageNum);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  for (uint32_t i = 0; i < list->imageNum; ++i) {
    // A missing array fails at its first image, checked as a null record.
    const Image* image = list->images != nullptr ? &list->images[i] : nullptr;
    const int status = checkImage(image);
    if (status != SDK_SUCCESS) {
      // The entry's own status survives only in this line: an image that fails with 514 still
      // makes the list return 1027.
      TESK_LOGE(kImageListEntryFormat, i, statusToStringSafe(status));
      return SDK_INPUT_BUFFER_NULL_ERR;
    }
  }
  return SDK_SUCCESS;
}

int printfImage(const Image* image, const char* tag, int line, const char* function) {
  if (image == nullptr) {
    TESK_LOGE(kImageDescribeNullFormat, static_cast<const void*>(image));
    return SDK_INPUT_ARGUMENT_ERR;
  }
  const char* tagText = tag != nullptr ? tag : "";
  const char* functionText = function != nullptr ? function : "";
  TESK_LOGI(kImageDescribeFormat, tagText, line, functionText, image->numPlane, image->bufferType,
            image->orientation, image->width, image->height, image->pixelNum, image->bufferSize,
            image->format);
  // Malformed records are printed too, so the count is capped to stay inside the array: with
  // numPlane 7 the line above shows 7 and four planes follow.
  const uint32_t planes = image->numPlane < kImageMaxPlanes ? image->numPlane : kImageMaxPlanes;
  for (uint32_t i = 0; i < planes; ++i) {
    const ImagePlane& plane = image->plane[i];
    TESK_LOGI(kImageDescribePlaneFormat, tagText, line, functionText, i, plane.width, plane.height,
              plane.stride, plane.scanline, static_cast<void*>(plane.data), plane.planeSize);
  }
  return SDK_INPUT_ARGUMENT_ERR;
}

}  // namespace tesk
