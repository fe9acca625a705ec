// The plane layout of an Image for a format code, computed in 64 bits so that
// sizes which do not fit the record's 32-bit fields are refused, never wrapped.
#pragma once

#include <cstdint>

#include "ImageDefine.h"

namespace tesk {
namespace image_layout {

struct PlaneShape {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t scanline;
  uint32_t planeSize;
};

struct Layout {
  uint32_t numPlane;
  PlaneShape plane[kImageMaxPlanes];
  uint32_t pixelNum;
  uint32_t bufferSize;
};

// Number of planes that `format` lays out.
uint32_t planeCountOf(ImageFormatType format);

// Lays out the planes for sizes of at least 1. False when the pixel count, a
// plane size or the buffer size exceeds 2^32 - 1.
bool computeLayout(int64_t w, int64_t h, int64_t stride, int64_t scanline, ImageFormatType format,
                   Layout& layout);

// Writes the header and the valid planes' sizes; nothing else of the record.
void applyLayout(const Layout& layout, uint32_t w, uint32_t h, ImageFormatType format,
                 Image& image);

// Points the valid planes back to back into `buffer`.
void pointPlanesInto(Image& image, void* buffer);

}  // namespace image_layout
}  // namespace tesk
