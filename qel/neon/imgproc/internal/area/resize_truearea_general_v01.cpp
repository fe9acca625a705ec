/*
 * Resizes by true area for arbitrary ratios and selects which body does the work. The dispatcher
 * derives a window size from the width ratio and calls the matching windowed instance, or the
 * generic body when the row is too narrow, the ratio too large or generic bodies are forced. The
 * generic body builds one coefficient table per axis and passes its row stages to the shared row
 * loop, which combines horizontal sums vertically.
 */
#include "qel/neon/imgproc/internal/area/resize_truearea_general_v01.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "qel/neon/imgproc/internal/area/resize_truearea_rows_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

using Engine = TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>;
using Body = void (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

// The generic body's stages of the row loop: every column on its own, the
// sums interleaved by channel (entry 3 * x + c).
class GenericStages {
 public:
  // Keeps a reference to the column table, so the table must outlive this object; the frame is
  // held by value.
  GenericStages(const TrueAreaRowFrame& frame, const TrueAreaAxis& columns)
      : frame_(frame), columns_(columns) {}

  void sum(int r, uint32_t* sums) const { horizontal(r, sums, false); }
  void add(int r, uint32_t* acc) const { horizontal(r, acc, true); }

  // Replaces acc rather than adding to it. The product is formed in 64 bits because a sum times a
  // weight may not fit in 32.
  void weigh(const uint32_t* sums, uint32_t weight, uint32_t* acc) const {
    for (size_t i = 0; i < frame_.values; ++i) acc[i] = roundQ15(uint64_t{sums[i]} * weight);
  }

  void emit(const uint32_t* acc, const uint32_t* sums, uint32_t weight, int y) const {
    frame_.emitEach(acc, sums, weight, frame_.outputRow(y), 0);
  }

 private:
  // Shared by sum and add: accumulate decides whether the row's sums overwrite the target or are
  // added to it, so an add needs a buffer that already holds valid sums.
  void horizontal(int r, uint32_t* out, bool accumulate) const {
    const unsigned char* row = frame_.sourceRow(r);
    for (int x = 0; x < columns_.length; ++x) {
      uint32_t sums[kTrueAreaChannels];
      trueAreaColumnSums(row, columns_, x, sums);
      uint32_t* target = out + static_cast<ptrdiff_t>(kTrueAreaChannels) * x;
      for (int c = 0; c < kTrueAreaChannels; ++c) {
        target[c] = accumulate ? target[c] + sums[c] : sums[c];
      }
    }
  }

  TrueAreaRowFrame frame_;
  const TrueAreaAxis& columns_;
};

// Both axis tables are locals that live until the row loop returns, as the stages refer to the
// column table. The reciprocal combines both scales, so one factor normalises the whole footprint.
void resizeGeneric(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                   int dstH, int srcStride, int dstStride) {
  const TrueAreaAxis columns = buildTrueAreaAxis(srcW, dstW);
  const TrueAreaAxis rows = buildTrueAreaAxis(srcH, dstH);
  GenericStages stages(TrueAreaRowFrame(src, srcStride, dst, dstStride, dstW,
                                        trueAreaReciprocal(columns.scale, rows.scale)),
                       columns);
  runTrueAreaRows(rows, dstW, stages);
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
  // Rounding up makes the window cover the ratio: 1000 to 300 pixels gives q = 3.33 and N = 4.
  // Ratios up to 2, widths that grow included, use N = 2.
  const float n = std::fmax(std::ceil(q), 2.0f);
  // 16 * N in 64 bits: N may be as large as srcW.
  const int64_t windowPixels = 16 * static_cast<int64_t>(n);
  // The upper bound also keeps the table index in range. With N = 4 a row needs at least 64 source
  // pixels; 40 to 10 pixels therefore goes to the generic body.
  const bool instanceServes = srcW >= windowPixels && n < static_cast<float>(kWindowedBodies + 1);
  if (!instanceServes || core::genericBodiesForced()) {
    resizeInternal<false, 0>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
    return;
  }
  // N is at least 2 here, so the lowest entry this call can reach is 1.
  kWindowedInstances[static_cast<size_t>(n) - 1](src, dst, srcW, srcH, dstW, dstH, srcStride,
                                                 dstStride);
}

}  // namespace qel::neon::imgproc::internal_resize_v01
