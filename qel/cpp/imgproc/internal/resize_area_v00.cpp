/*
 * Shrinks or enlarges an image by weighting source pixels with their share of each output cell,
 * first across and then down. One generator walks the cells of an axis, and both the counting and
 * the filling function run it, so a table sized by the first fits the second. The resize builds a
 * table per axis, then takes the row entries in order and writes an output row once the
 * destination position changes. It therefore depends on entries being grouped by ascending
 * destination.
 */
#include "qel/cpp/imgproc/internal/resize_area_v00.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace qel::cpp::imgproc::internal_resize_v00 {

namespace {

constexpr int kChannels = 3;
constexpr float kMinPart = 0.001f;

// Calls emit(dstPos, srcPos, weight) for every entry of the area table.
template <typename Emit>
void forEachAreaWeight(int srcLen, int dstLen, int step, float scale, Emit&& emit) {
  const float length = static_cast<float>(srcLen);
  for (int d = 0; d < dstLen; ++d) {
    const float a = static_cast<float>(d) * scale;
    const float b = a + scale;
    // The last cell ends at srcLen, one past the final pixel, hence the cap. For 5 to 2 (scale
    // 2.5), cell 1 spans 2.5 to 5: last is 4, right is 1, and pixels 2, 3 and 4 get 0.2, 0.4 and
    // 0.4.
    const int last = std::min(static_cast<int>(std::floor(b)), srcLen - 1);
    const int first = std::min(static_cast<int>(std::ceil(a)), last);
    const float cell = std::min(length - a, scale);
    const float left = static_cast<float>(first) - a;
    const float right = b - static_cast<float>(last);
    const float leftWeight = left / cell;
    // Capping at the cell width keeps the weight at 1 when the cell lies inside one pixel: for 2
    // to 4, cell 3 has right = 1 but cell = 0.5.
    const float rightWeight = std::min(cell, std::min(right, 1.0f)) / cell;
    const int dstOffset = d * step;

    const bool keepLeft = left > kMinPart;
    const bool keepRight = right > kMinPart;
    // A left part above the threshold means first > a >= 0, so first - 1 is a valid index. Dropped
    // parts are not shared out again, so weights may sum to slightly under 1.
    if (keepLeft) emit(dstOffset, (first - 1) * step, leftWeight);
    for (int s = first; s < last; ++s) emit(dstOffset, s * step, 1.0f / cell);
    if (keepRight) emit(dstOffset, last * step, rightWeight);
    if (!keepLeft && !keepRight && first >= last) {
      // Every part is a sliver: keep the largest so that the cell is written.
      if (first >= 1 && left > right) {
        emit(dstOffset, (first - 1) * step, leftWeight);
      } else {
        emit(dstOffset, last * step, rightWeight);
      }
    }
  }
}

// An area table of its own allocation, with room for every entry.
struct AreaTable {
  AreaTable(int srcLen, int dstLen) {
    const float scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
    // Both passes must get the same scale, or the count may not match what is written.
    const size_t room = std::max<size_t>(2 * static_cast<size_t>(std::max(srcLen, dstLen)),
                                         countResizeAreaWeight(srcLen, dstLen, 1, scale));
    entries.reset(new WeightStruct[room]());
    count = computeResizeAreaWeight(srcLen, dstLen, 1, scale, entries.get());
  }

  std::unique_ptr<WeightStruct[]> entries;
  int count = 0;
};

void writeOutputRow(const float* sums, unsigned char* out, size_t values) {
  for (size_t i = 0; i < values; ++i) {
    const float rounded = std::round(sums[i]);
    // The clamp comes before the cast because converting an out-of-range float to unsigned char is
    // undefined.
    out[i] = static_cast<unsigned char>(std::clamp(rounded, 0.0f, 255.0f));
  }
}

}  // namespace

int computeResizeAreaWeight(int srcLen, int dstLen, int step, float scale, WeightStruct* weights) {
  int count = 0;
  forEachAreaWeight(srcLen, dstLen, step, scale, [&](int dstOffset, int srcOffset, float weight) {
    weights[count++] = WeightStruct{dstOffset, srcOffset, weight};
  });
  return count;
}

int countResizeAreaWeight(int srcLen, int dstLen, int step, float scale) {
  int count = 0;
  forEachAreaWeight(srcLen, dstLen, step, scale, [&](int, int, float) { ++count; });
  return count;
}

int Resize_v00<unsigned char, 3, 1, qel::InterpMode::AREA, float, 0, false>::resizeAreaShrink(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  const AreaTable columns(srcW, dstW);
  const AreaTable rows(srcH, dstH);
  const size_t values = static_cast<size_t>(kChannels) * static_cast<size_t>(dstW);
  std::unique_ptr<float[]> rowAccumulator(new float[values]());
  std::unique_ptr<float[]> outputSums(new float[values]());
  float* acc = rowAccumulator.get();
  float* sums = outputSums.get();

  int currentRow = 0;
  for (int e = 0; e < rows.count; ++e) {
    const WeightStruct& rowEntry = rows.entries[e];
    // Column entries add into the accumulator, so the previous source row must be cleared. A
    // source row split between two cells has two entries and is resampled for each.
    std::fill(acc, acc + values, 0.0f);
    const unsigned char* srcRow = src + static_cast<ptrdiff_t>(rowEntry.mSrcOffset) * srcStride;
    for (int k = 0; k < columns.count; ++k) {
      const WeightStruct& column = columns.entries[k];
      const unsigned char* pixel = srcRow + static_cast<ptrdiff_t>(kChannels) * column.mSrcOffset;
      float* target = acc + static_cast<ptrdiff_t>(kChannels) * column.mDstOffset;
      for (int c = 0; c < kChannels; ++c) {
        // The fused step rounds once; a separate multiply and add could change output bytes.
        target[c] = std::fmaf(column.mWeight, static_cast<float>(pixel[c]), target[c]);
      }
    }
    const float beta = rowEntry.mWeight;
    if (rowEntry.mDstOffset == currentRow) {
      for (size_t i = 0; i < values; ++i) sums[i] = std::fmaf(acc[i], beta, sums[i]);
    } else {
      writeOutputRow(sums, dst + static_cast<ptrdiff_t>(currentRow) * dstStride, values);
      // Assigning instead of adding starts the new row without clearing the old sums.
      for (size_t i = 0; i < values; ++i) sums[i] = acc[i] * beta;
      currentRow = rowEntry.mDstOffset;
    }
  }
  // No later entry triggers the write of the final row, so it happens here.
  writeOutputRow(sums, dst + static_cast<ptrdiff_t>(currentRow) * dstStride, values);
  return 0;
}

}  // namespace qel::cpp::imgproc::internal_resize_v00
