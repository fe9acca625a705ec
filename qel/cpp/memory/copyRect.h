// Checked crop: cuts a rectangle out of a packed source into a packed
// destination. Offsets and widths count bytes (callers multiply pixel
// coordinates by the channel count).
#pragma once

#include "SdkStatus.h"
#include "qel/cpp/memory/internal/copyRect_v01.h"

namespace qel::cpp::memory {

inline bool cropFitsSource(int srcRowBytes, int srcHeight, int rectX, int rectY, int rectWidth,
                           int rectHeight) {
  if (srcRowBytes < 1 || srcHeight < 1 || rectWidth < 1 || rectHeight < 1) return false;
  if (rectWidth > srcRowBytes || rectHeight > srcHeight) return false;
  if (rectX < 0 || rectX >= srcRowBytes || rectY < 0 || rectY >= srcHeight) return false;
  // rectX + rectWidth <= srcRowBytes, written so that the sum cannot overflow.
  return rectWidth <= srcRowBytes - rectX && rectHeight <= srcHeight - rectY;
}

// Returns 0, or SDK_INVALID_ARGUMENT_ERR with nothing written.
inline int copyRect_v01(const unsigned char* src, unsigned char* dst, int srcRowBytes,
                        int srcHeight, int rectX, int rectY, int rectWidth, int rectHeight) {
  if (src == nullptr || dst == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (!cropFitsSource(srcRowBytes, srcHeight, rectX, rectY, rectWidth, rectHeight)) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  using internal_copyRect_v01::ByteCore;
  internal_copyRect_v01::copyRect_v01<unsigned char, false, ByteCore>(
      src, dst, rectWidth, srcRowBytes, rectWidth, rectWidth, rectHeight, rectX, rectY, 0, 0);
  return SDK_SUCCESS;
}

}  // namespace qel::cpp::memory
