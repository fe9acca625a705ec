// Copies between Image records and flat buffers.
#include <cstring>

#include "ImageOperation.h"
#include "ImageTexts.h"
#include "LogPrintf.h"
#include "SdkStatus.h"

namespace tesk {
namespace {

bool planeCountValid(const Image& image) { return image.numPlane <= kImageMaxPlanes; }

// Every valid plane that holds bytes has somewhere to put or take them.
bool planeDataPresent(const Image& image) {
  for (uint32_t i = 0; i < image.numPlane; ++i) {
    if (image.plane[i].planeSize != 0 && image.plane[i].data == nullptr) return false;
  }
  return true;
}

void copyHeader(const Image& in, Image& out) {
  out.width = in.width;
  out.height = in.height;
  out.numPlane = in.numPlane;
  out.pixelNum = in.pixelNum;
  out.bufferSize = in.bufferSize;
  out.bufferType = in.bufferType;
  out.orientation = in.orientation;
  out.format = in.format;
}

void copyPlaneFields(const ImagePlane& in, ImagePlane& out) {
  out.width = in.width;
  out.height = in.height;
  out.stride = in.stride;
  out.scanline = in.scanline;
  out.planeSize = in.planeSize;
  out.reserved = in.reserved;
}

// Rows of plane.width bytes, without their padding, one after another.
unsigned char* packPlaneRows(const ImagePlane& plane, unsigned char* dst) {
  for (uint32_t row = 0; row < plane.height; ++row) {
    std::memcpy(dst, plane.data + static_cast<size_t>(row) * plane.stride, plane.width);
    dst += plane.width;
  }
  return dst;
}

}  // namespace

int copyToImage(const Image* in, Image* out) {
  if (in == nullptr || out == nullptr || !planeCountValid(*in) || !planeDataPresent(*in)) {
    TESK_LOGE(kImageCopyRecordsFormat, static_cast<const void*>(in), static_cast<void*>(out));
    return SDK_INPUT_ARGUMENT_ERR;
  }
  for (uint32_t i = 0; i < in->numPlane; ++i) {
    if (in->plane[i].planeSize != 0 && out->plane[i].data == nullptr) {
      TESK_LOGE(kImageCopyRecordsFormat, static_cast<const void*>(in), static_cast<void*>(out));
      return SDK_INPUT_ARGUMENT_ERR;
    }
  }
  // Snapshot first: `in` and `out` may be the same record.
  const Image source = *in;
  copyHeader(source, *out);
  for (uint32_t i = 0; i < source.numPlane; ++i) {
    copyPlaneFields(source.plane[i], out->plane[i]);
    if (source.plane[i].planeSize != 0) {
      std::memmove(out->plane[i].data, source.plane[i].data, source.plane[i].planeSize);
    }
  }
  return SDK_SUCCESS;
}

int copyBufferToImage(void* buffer, const Image* image) {
  if (buffer == nullptr || image == nullptr || !planeCountValid(*image) ||
      !planeDataPresent(*image)) {
    TESK_LOGE(kImageCopyBufferFormat, buffer, static_cast<const void*>(image));
    return SDK_INPUT_ARGUMENT_ERR;
  }
  const unsigned char* src = static_cast<const unsigned char*>(buffer);
  for (uint32_t i = 0; i < image->numPlane; ++i) {
    const ImagePlane& plane = image->plane[i];
    if (plane.planeSize != 0) std::memcpy(plane.data, src, plane.planeSize);
    src += plane.planeSize;
  }
  return SDK_SUCCESS;
}

int copyToBuffer(const Image& image, void* buffer) {
  if (buffer == nullptr || !planeCountValid(image) || !planeDataPresent(image)) {
    TESK_LOGE(kImageCopyPlanesFormat, buffer, image.numPlane);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  unsigned char* dst = static_cast<unsigned char*>(buffer);
  for (uint32_t i = 0; i < image.numPlane; ++i) {
    const ImagePlane& plane = image.plane[i];
    if (plane.planeSize != 0) std::memcpy(dst, plane.data, plane.planeSize);
    dst += plane.planeSize;
  }
  return SDK_SUCCESS;
}

int copyValidDataToBuffer(const Image& image, void* buffer) {
  if (buffer == nullptr || !planeCountValid(image) || !planeDataPresent(image)) {
    TESK_LOGE(kImageCopyPlanesFormat, buffer, image.numPlane);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  if (image.numPlane == 0) return SDK_SUCCESS;
  if (image.plane[0].stride == image.width && image.plane[0].scanline == image.height) {
    return copyToBuffer(image, buffer);
  }
  // A plane whose rows are wider than its stride would be read past its end.
  for (uint32_t i = 0; i < image.numPlane; ++i) {
    const ImagePlane& plane = image.plane[i];
    if (plane.stride < plane.width || plane.scanline < plane.height) {
      TESK_LOGE(kImageCopyPlaneFormat, i, plane.width, plane.height, plane.stride, plane.scanline);
      return SDK_INPUT_ARGUMENT_ERR;
    }
  }
  // Each plane is packed by its own size: the chroma planes of a 4:2:0 image
  // have fewer rows (and the three-plane layout narrower ones) than plane 0.
  unsigned char* dst = static_cast<unsigned char*>(buffer);
  for (uint32_t i = 0; i < image.numPlane; ++i) dst = packPlaneRows(image.plane[i], dst);
  return SDK_SUCCESS;
}

}  // namespace tesk
