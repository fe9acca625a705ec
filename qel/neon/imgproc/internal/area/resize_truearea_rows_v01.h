// The row loop of the true-area bodies, shared by the generic body and the
// windowed ones. Each output row is
//   min(255, Round28(R * (Round15(wt * H(top)) + the H of its whole rows
//                         + Round15(wb * H(bottom)))))
// with H the horizontal sums of a source row. Two cache slots keep the sums of
// the partial rows, each keyed by its source row, so a row that ends one
// output row and starts the next is summed once; whole rows go straight into
// the accumulator. A zero weight leaves its row unread.
//
// The body supplies the stages over one row of 3 * dstW sums (the layout of
// the sums is its own):
//   sum(r, sums)            the horizontal sums of source row r
//   add(r, acc)             the same, added to acc
//   weigh(sums, w, acc)     acc = Round15(sums * w)
//   emit(acc, sums, w, y)   output row y from acc + Round15(sums * w); sums is
//                           null when w is 0
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

// What the stages of every body share: the images, the reciprocal area and
// the number of sums per row (3 * dstW).
struct TrueAreaRowFrame {
  const unsigned char* src;
  int srcStride;
  unsigned char* dst;
  int dstStride;
  uint32_t reciprocal;
  size_t values;

  TrueAreaRowFrame(const unsigned char* source, int sourceStride, unsigned char* destination,
                   int destinationStride, int dstW, uint32_t reciprocalArea)
      : src(source), srcStride(sourceStride), dst(destination), dstStride(destinationStride),
        reciprocal(reciprocalArea),
        values(static_cast<size_t>(kTrueAreaChannels) * static_cast<size_t>(dstW)) {}

  const unsigned char* sourceRow(int r) const {
    return src + static_cast<ptrdiff_t>(r) * srcStride;
  }
  unsigned char* outputRow(int y) const { return dst + static_cast<ptrdiff_t>(y) * dstStride; }

  // Output entries first..values - 1 of row `out` one by one, from acc plus
  // Round15(sums * weight) (sums null: nothing).
  void emitEach(const uint32_t* acc, const uint32_t* sums, uint32_t weight, unsigned char* out,
                size_t first) const {
    for (size_t i = first; i < values; ++i) {
      const uint32_t bottom = sums == nullptr ? 0 : roundQ15(uint64_t{sums[i]} * weight);
      out[i] = trueAreaOutput(acc[i] + bottom, reciprocal);
    }
  }
};

// Two slots of `values` sums keyed by the source row they hold (-1: none).
class TrueAreaRowCache {
 public:
  explicit TrueAreaRowCache(size_t values) : values_(values), sums_(new uint32_t[2 * values]()) {}

  // The slot holding `row`, slot 0 first; -1 when neither does.
  int find(int row) const {
    if (keys_[0] == row) return 0;
    if (keys_[1] == row) return 1;
    return -1;
  }

  uint32_t* slot(int s) { return sums_.get() + static_cast<size_t>(s) * values_; }

  template <typename Stages>
  uint32_t* fill(int s, int row, Stages& stages) {
    keys_[s] = row;
    stages.sum(row, slot(s));
    return slot(s);
  }

 private:
  size_t values_;
  std::unique_ptr<uint32_t[]> sums_;
  std::array<int, 2> keys_{{-1, -1}};
};

// Obtains the row cache and then the accumulator (3 * dstW sums each slot)
// and computes the dstH output rows of `rows`.
template <typename Stages>
void runTrueAreaRows(const TrueAreaAxis& rows, int dstW, Stages& stages) {
  const size_t values = static_cast<size_t>(kTrueAreaChannels) * static_cast<size_t>(dstW);
  TrueAreaRowCache cache(values);
  std::unique_ptr<uint32_t[]> accumulator(new uint32_t[values]());
  uint32_t* acc = accumulator.get();

  for (int y = 0; y < rows.length; ++y) {
    const int topRow = rows.leadIndex[y];
    const int bottomRow = rows.tailIndex[y];
    const uint32_t topWeight = rows.leadWeight[y];
    const uint32_t bottomWeight = rows.tailWeight[y];
    int topSlot = cache.find(topRow);
    const int bottomSlot = cache.find(bottomRow);

    if (topWeight == 0) {
      std::fill(acc, acc + values, 0u);
    } else {
      if (topSlot < 0) {
        topSlot = bottomSlot == 0 ? 1 : 0;
        cache.fill(topSlot, topRow, stages);
      }
      stages.weigh(cache.slot(topSlot), topWeight, acc);
    }

    for (size_t k = 0; k < rows.planes; ++k) {
      const int32_t wholeRow = rows.wholeSlot(k)[y];
      if (wholeRow >= 0) stages.add(wholeRow, acc);
    }

    const uint32_t* bottomSums = nullptr;
    if (bottomWeight != 0) {
      bottomSums = bottomSlot >= 0 ? cache.slot(bottomSlot)
                                   : cache.fill(topSlot == 0 ? 1 : 0, bottomRow, stages);
    }
    stages.emit(acc, bottomSums, bottomWeight, y);
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
