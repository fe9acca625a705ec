// RGB and RGBA pixels, one into the other.
#include "common/utils/SplitMerge.h"

#include <cstddef>

namespace {

constexpr unsigned char kOpaque = 255;

}  // namespace

int split_merge_RGBA(unsigned char* rgba, unsigned char* rgb, unsigned char* /*unused*/, int width,
                     int height, bool merge) {
  if (width < 1 || height < 1 || rgba == nullptr || rgb == nullptr) return 0;
  // Both images have packed rows, so the pixels run on without a break.
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < pixels; ++i) {
    unsigned char* four = rgba + 4 * i;
    unsigned char* three = rgb + 3 * i;
    if (merge) {
      four[0] = three[0];
      four[1] = three[1];
      four[2] = three[2];
      four[3] = kOpaque;
    } else {
      three[0] = four[0];
      three[1] = four[1];
      three[2] = four[2];
    }
  }
  return 0;
}
