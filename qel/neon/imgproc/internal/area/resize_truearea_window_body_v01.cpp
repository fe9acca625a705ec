// The windowed true-area bodies: the generic body's coverage tables and row
// loop, with the horizontal pass gathered from windows (see
// resize_truearea_window_gather_v01.h) and the vertical stages eight or four
// entries at a time. Same bytes as the generic body: the same tables, the
// same taps, each partial term rounded by itself, the same Q28 scaling.
//
// Scratch tables in the order obtained: the five column tables, the three
// lookup tables, the five row tables, the row cache, the accumulator.
#include <cstddef>
#include <cstdint>

#include "qel/neon/imgproc/internal/area/resize_truearea_general_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_near_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_rows_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_window_gather_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_window_lookup_v01.h"
#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// Round15(sums * weight) of four entries. A source row's sums stay below 2^17,
// so the product fits 32 bits.
inline uint32x4_t weighFour(const uint32_t* sums, uint32_t weight) {
  return vrshrq_n_u32(vmulq_n_u32(vld1q_u32(sums), weight), 15);
}

// min(255, Round28(a * r)) of eight entries: 64-bit products, rounded and
// narrowed to 32 bits, then narrowed with saturation to 16 and to 8 bits.
inline uint8x8_t scaleEight(uint32x4_t low, uint32x4_t high, uint32x2_t r) {
  const uint32x4_t lowScaled = vcombine_u32(vrshrn_n_u64(vmull_u32(vget_low_u32(low), r), 28),
                                            vrshrn_n_u64(vmull_u32(vget_high_u32(low), r), 28));
  const uint32x4_t highScaled = vcombine_u32(vrshrn_n_u64(vmull_u32(vget_low_u32(high), r), 28),
                                             vrshrn_n_u64(vmull_u32(vget_high_u32(high), r), 28));
  return vqmovn_u16(vcombine_u16(vqmovn_u32(lowScaled), vqmovn_u32(highScaled)));
}

template <int K>
class WindowStages {
 public:
  WindowStages(const TrueAreaRowFrame& frame, const TrueAreaWindowColumns& columns)
      : frame_(frame), columns_(columns) {}

  void sum(int r, uint32_t* sums) const {
    windowRowSums<K, false>(frame_.sourceRow(r), columns_, sums);
  }
  void add(int r, uint32_t* acc) const {
    windowRowSums<K, true>(frame_.sourceRow(r), columns_, acc);
  }

  void weigh(const uint32_t* sums, uint32_t weight, uint32_t* acc) const {
    size_t i = 0;
    for (; i + 4 <= frame_.values; i += 4) vst1q_u32(acc + i, weighFour(sums + i, weight));
    for (; i < frame_.values; ++i) acc[i] = roundQ15(uint64_t{sums[i]} * weight);
  }

  // The groups eight columns at a time from their by-channel sums, the tail
  // columns one by one.
  void emit(const uint32_t* acc, const uint32_t* sums, uint32_t weight, int y) const {
    unsigned char* out = frame_.outputRow(y);
    const uint32x2_t reciprocal = vdup_n_u32(frame_.reciprocal);
    const int dstW = columns_.axis.length;
    int x = 0;
    for (; x <= dstW - kTrueAreaGroup; x += kTrueAreaGroup) {
      const size_t group = static_cast<size_t>(kTrueAreaChannels) * static_cast<size_t>(x);
      uint8x8x3_t bytes;
#pragma GCC unroll 3
      for (int c = 0; c < kTrueAreaChannels; ++c) {
        const size_t lanes = group + static_cast<size_t>(kTrueAreaGroup * c);
        uint32x4_t low = vld1q_u32(acc + lanes);
        uint32x4_t high = vld1q_u32(acc + lanes + 4);
        if (sums != nullptr) {
          low = vaddq_u32(low, weighFour(sums + lanes, weight));
          high = vaddq_u32(high, weighFour(sums + lanes + 4, weight));
        }
        bytes.val[c] = scaleEight(low, high, reciprocal);
      }
      vst3_u8(out + group, bytes);
    }
    frame_.emitEach(acc, sums, weight, out, static_cast<size_t>(kTrueAreaChannels) * x);
  }

 private:
  TrueAreaRowFrame frame_;
  const TrueAreaWindowColumns& columns_;
};

// The body for windows of K blocks. The caller guarantees srcW >= 16 * K (the
// instance checks it) and srcW / dstW <= 2 * K (the dispatcher's choice), so
// every window lies inside its row and every tap of a group inside its window.
template <int K>
void resizeWindowed(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                    int dstH, int srcStride, int dstStride) {
  TrueAreaAxis columnTables = buildTrueAreaAxis(srcW, dstW);
  const TrueAreaWindowLookups lookups(columnTables, srcW - kTrueAreaBlock * K);
  const TrueAreaAxis rows = buildTrueAreaAxis(srcH, dstH);
  const TrueAreaWindowColumns columns{columnTables, lookups};
  WindowStages<K> stages(TrueAreaRowFrame(src, srcStride, dst, dstStride, dstW,
                                          trueAreaReciprocal(columnTables.scale, rows.scale)),
                         columns);
  runTrueAreaRows(rows, dstW, stages);
}

}  // namespace

// A row narrower than a window (srcW < 16 * K, which only a direct call
// brings) would put the windows before the row; such a call runs the generic
// body, which reads only the rows and gives the bytes the gather would give.
// The body of one-block windows (instances 1 and 2) leaves the width ratios
// in (1, 2] that the near-one body serves to that body.
template <bool windowGather, int windowBlocks>
void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeInternal(
    const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
    int srcStride, int dstStride) {
  static_assert(windowGather && windowBlocks >= 1 && windowBlocks <= kWindowedBodies,
                "windowed instances exist for N = 1..15");
  constexpr int kGatherBlocks = (windowBlocks + 1) / 2;
  if (srcW < kTrueAreaBlock * kGatherBlocks) {
    resizeInternal<false, 0>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
    return;
  }
  if constexpr (kGatherBlocks == 1) {
    if (trueAreaNearServes(srcW, srcH, dstW, dstH)) {
      resizeTrueAreaNear(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
      return;
    }
  }
  resizeWindowed<kGatherBlocks>(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

#define QEL_TRUEAREA_DEFINE_WINDOWED(N)                                              \
  template void TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>::resizeInternal< \
      true, N>(const unsigned char*, unsigned char*, int, int, int, int, int, int);
QEL_TRUEAREA_FOR_EACH_WINDOWED(QEL_TRUEAREA_DEFINE_WINDOWED)
#undef QEL_TRUEAREA_DEFINE_WINDOWED

}  // namespace qel::neon::imgproc::internal_resize_v01
