/*
 * Copies one whole source pixel to each output pixel, with no blending. Source columns are the
 * same for every row, so they are looked up once in a table, while the source row is worked out
 * per output row.
 */
#include "qel/cpp/imgproc/internal/resize_nearest_v00.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace qel::cpp::imgproc::internal_resize_v00 {

namespace {

constexpr int kChannels = 3;

std::unique_ptr<int[]> nearestColumnTable(int srcW, int dstW) {
  std::unique_ptr<int[]> columns(new int[static_cast<size_t>(dstW)]());
  const float reciprocal = nearestReciprocal(dstW);
  // For 5 to 2, output 1 gives 5 * 0.5 = 2.5 and takes column 2.
  for (int i = 0; i < dstW; ++i) columns[i] = nearestSourceIndex(i, srcW, reciprocal);
  return columns;
}

}  // namespace

int Resize_v00<unsigned char, 3, 1, qel::InterpMode::NEAREST, float, 0, false>::resize(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  // Leaves before a zero length is inverted or a negative one becomes a huge allocation size.
  if (dstW < 1 || dstH < 1) return 0;
  const std::unique_ptr<int[]> columns = nearestColumnTable(srcW, dstW);
  const float rowReciprocal = nearestReciprocal(dstH);
  for (int y = 0; y < dstH; ++y) {
    const int sy = nearestSourceIndex(y, srcH, rowReciprocal);
    const unsigned char* srcRow = src + static_cast<ptrdiff_t>(sy) * srcStride;
    unsigned char* dstRow = dst + static_cast<ptrdiff_t>(y) * dstStride;
    for (int x = 0; x < dstW; ++x) {
      // memcpy requires that the two buffers do not overlap.
      std::memcpy(dstRow + static_cast<ptrdiff_t>(kChannels) * x,
                  srcRow + static_cast<ptrdiff_t>(kChannels) * columns[x], kChannels);
    }
  }
  return 0;
}

}  // namespace qel::cpp::imgproc::internal_resize_v00
