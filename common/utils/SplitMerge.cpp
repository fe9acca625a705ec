// RGB and RGBA pixels, one into the other.
#include "common/utils/SplitMerge.h"

#include <cstddef>

#include "common/utils/ChannelConversions.h"

int split_merge_RGBA(unsigned char* rgba, unsigned char* rgb, unsigned char* /*unused*/, int width,
                     int height, bool merge) {
  if (width < 1 || height < 1 || rgba == nullptr || rgb == nullptr) return 0;
  // Both images have packed rows, so the pixels run on without a break.
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (merge) {
    vrel::channels::rgbToRgba(rgb, rgba, pixels);
  } else {
    vrel::channels::rgbaToRgb(rgba, rgb, pixels);
  }
  return 0;
}
