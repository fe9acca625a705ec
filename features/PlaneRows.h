// Whether an image plane holds the rows a kernel will read or write at the
// plane's own stride, so that no call runs past the host's buffer.
#pragma once

#include <cstdint>

#include "ImageDefine.h"

namespace vrel {

// `rows` rows (at least one) of `rowBytes` bytes: present data, a stride of
// at least a row, and the rows inside the plane's size where the host gives
// one. A plane size of 0 is not given: the image's own width, height and
// stride are then all there is to go by, as for every other step.
inline bool holdsRows(const ImagePlane& plane, uint64_t rowBytes, uint64_t rows) {
  return plane.data != nullptr && plane.stride >= rowBytes &&
         (plane.planeSize == 0 || (rows - 1) * plane.stride + rowBytes <= plane.planeSize);
}

// The four-channel image's own rows in plane 0 (a stride of 0: packed rows),
// with every size a kernel takes as an int within its range.
inline bool holdsOwnRgbaRows(const Image& image) {
  const uint64_t rowBytes = static_cast<uint64_t>(image.width) * 4u;
  if (rowBytes < 1 || image.height < 1 || rowBytes > INT32_MAX || image.height > INT32_MAX ||
      image.plane[0].stride > INT32_MAX) {
    return false;
  }
  ImagePlane plane = image.plane[0];
  if (plane.stride == 0) plane.stride = static_cast<uint32_t>(rowBytes);
  return holdsRows(plane, rowBytes, image.height);
}

}  // namespace vrel
