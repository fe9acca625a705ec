#include "qel/neon/imgproc/internal/area/resize_truearea_general_v01.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr int kChannels = 3;

using Engine = TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>;
using Body = void (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

// Horizontal sums of one source row, one per output column and channel:
// Round15(lead * w) + Round15(tail * w) + the wholly covered pixels. With
// `accumulate` the sums are added to `out` instead of replacing it.
void horizontalSums(const unsigned char* row, const TrueAreaAxis& columns, uint32_t* out,
                    bool accumulate) {
  const int dstW = columns.length;
  for (int x = 0; x < dstW; ++x) {
    const unsigned char* lead = row + static_cast<ptrdiff_t>(kChannels) * columns.leadIndex[x];
    const unsigned char* tail = row + static_cast<ptrdiff_t>(kChannels) * columns.tailIndex[x];
    const uint32_t leadWeight = columns.leadWeight[x];
    const uint32_t tailWeight = columns.tailWeight[x];
    uint32_t sums[kChannels];
    for (int c = 0; c < kChannels; ++c) {
      sums[c] = roundQ15(uint64_t{lead[c]} * leadWeight) + roundQ15(uint64_t{tail[c]} * tailWeight);
    }
    for (size_t k = 0; k < columns.planes; ++k) {
      const int32_t index = columns.wholeSlot(k)[x];
      if (index < 0) continue;
      const unsigned char* pixel = row + static_cast<ptrdiff_t>(kChannels) * index;
      for (int c = 0; c < kChannels; ++c) sums[c] += pixel[c];
    }
    uint32_t* target = out + static_cast<ptrdiff_t>(kChannels) * x;
    for (int c = 0; c < kChannels; ++c) target[c] = accumulate ? target[c] + sums[c] : sums[c];
  }
}

// Two slots of horizontal sums keyed by the source row they hold.
class RowSumCache {
 public:
  explicit RowSumCache(size_t values) : values_(values), sums_(new uint32_t[2 * values]()) {}

  // Slot holding `row`, slot 0 first; -1 when neither does.
  int find(int row) const {
    if (keys_[0] == row) return 0;
    if (keys_[1] == row) return 1;
    return -1;
  }

  uint32_t* slot(int s) { return sums_.get() + static_cast<size_t>(s) * values_; }

  uint32_t* fill(int s, int row, const unsigned char* rowData, const TrueAreaAxis& columns) {
    keys_[s] = row;
    horizontalSums(rowData, columns, slot(s), false);
    return slot(s);
  }

 private:
  size_t values_;
  std::unique_ptr<uint32_t[]> sums_;
  std::array<int, 2> keys_{{-1, -1}};
};

void resizeGeneric(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                   int dstH, int srcStride, int dstStride) {
  const TrueAreaAxis columns = buildTrueAreaAxis(srcW, dstW);
  const TrueAreaAxis rows = buildTrueAreaAxis(srcH, dstH);
  const uint32_t reciprocal = trueAreaReciprocal(columns.scale, rows.scale);
  const size_t values = static_cast<size_t>(kChannels) * static_cast<size_t>(dstW);
  RowSumCache cache(values);
  std::unique_ptr<uint32_t[]> accumulator(new uint32_t[values]());
  uint32_t* acc = accumulator.get();
  const auto sourceRow = [&](int r) { return src + static_cast<ptrdiff_t>(r) * srcStride; };

  for (int y = 0; y < dstH; ++y) {
    const int leadRow = rows.leadIndex[y];
    const int tailRow = rows.tailIndex[y];
    const uint32_t leadWeight = rows.leadWeight[y];
    const uint32_t tailWeight = rows.tailWeight[y];
    int leadSlot = cache.find(leadRow);
    const int tailSlot = cache.find(tailRow);

    if (leadWeight == 0) {
      std::fill(acc, acc + values, 0u);
    } else {
      if (leadSlot < 0) {
        leadSlot = tailSlot == 0 ? 1 : 0;
        cache.fill(leadSlot, leadRow, sourceRow(leadRow), columns);
      }
      const uint32_t* sums = cache.slot(leadSlot);
      for (size_t i = 0; i < values; ++i) acc[i] = roundQ15(uint64_t{sums[i]} * leadWeight);
    }

    for (size_t k = 0; k < rows.planes; ++k) {
      const int32_t wholeRow = rows.wholeSlot(k)[y];
      if (wholeRow >= 0) horizontalSums(sourceRow(wholeRow), columns, acc, true);
    }

    if (tailWeight != 0) {
      const uint32_t* sums =
          tailSlot >= 0 ? cache.slot(tailSlot)
                        : cache.fill(leadSlot == 0 ? 1 : 0, tailRow, sourceRow(tailRow), columns);
      for (size_t i = 0; i < values; ++i) acc[i] += roundQ15(uint64_t{sums[i]} * tailWeight);
    }

    unsigned char* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    for (size_t i = 0; i < values; ++i) out[i] = trueAreaOutput(acc[i], reciprocal);
  }
}

template <size_t... I>
constexpr std::array<Body, sizeof...(I)> windowedBodies(std::index_sequence<I...>) {
  return {{&Engine::resizeInternal<true, static_cast<int>(I) + 1>...}};
}

constexpr std::array<Body, Engine::kWindowedBodies> kWindowedInstances =
    windowedBodies(std::make_index_sequence<Engine::kWindowedBodies>{});

}  // namespace

template <>
void Engine::resizeInternal<false, 0>(const unsigned char* src, unsigned char* dst, int srcW,
                                      int srcH, int dstW, int dstH, int srcStride, int dstStride) {
  resizeGeneric(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

template <>
void Engine::resizeScaleXDispatch<false>(const unsigned char* src, unsigned char* dst, int srcW,
                                         int srcH, int dstW, int dstH, int srcStride,
                                         int dstStride) {
  resizeInternal<false, 0>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

template <>
void Engine::resizeScaleXDispatch<true>(const unsigned char* src, unsigned char* dst, int srcW,
                                        int srcH, int dstW, int dstH, int srcStride,
                                        int dstStride) {
  const float q = static_cast<float>(srcW) / static_cast<float>(dstW);
  const float n = std::fmax(std::ceil(q), 2.0f);
  if (!(n < static_cast<float>(kWindowedBodies + 1))) return;  // no instance for N >= 16
  const int64_t windowPixels = 16 * static_cast<int64_t>(n);
  if (core::genericBodiesForced() || srcW < windowPixels) {
    resizeInternal<false, 0>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
    return;
  }
  kWindowedInstances[static_cast<size_t>(n) - 1](src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                 dstStride);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
