#include "qel/neon/imgproc/internal/area/resize_truearea_near_v01.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qel/neon/imgproc/internal/area/resize_truearea_near_columns_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_near_output_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_near_resample_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr int kSlots = 4;  // resampled rows kept; row r in slot r mod 4
// At a width ratio of at most 2 a source row of 32 pixels gives the 16 output
// columns of a group and holds a 64-byte window.
constexpr int kNearMinSource = 32;
constexpr uint32_t kReciprocalBound = uint32_t{1} << 31;

// The resampled rows, row r in slot r mod 4, each keyed by its row. A row
// resampled on demand brings the next one along (both share the loads of the
// column tables) when that one's slot holds no row the output row needs.
class RowSlots {
 public:
  RowSlots(const unsigned char* src, int srcStride, int srcH, const TrueAreaNearColumns& columns,
           size_t values)
      : src_(src), srcStride_(srcStride), srcH_(srcH), columns_(columns),
        resample_(trueAreaNearResamplers(columns)), values_(values),
        sums_(new uint16_t[kSlots * values_]()) {}

  // The sums of source row r, resampled now unless its slot holds them; the
  // output row needs no row before `first`.
  const uint16_t* row(int r, int first) {
    uint16_t* sums = slot(r);
    if (keys_[static_cast<size_t>(r % kSlots)] == r) return sums;
    const int next = r + 1;
    if (next < srcH_ && next - kSlots < first &&
        keys_[static_cast<size_t>(next % kSlots)] != next) {
      const unsigned char* const rows[2] = {sourceRow(r), sourceRow(next)};
      uint16_t* const outs[2] = {sums, slot(next)};
      resample_.two(rows, columns_, outs);
      keys_[static_cast<size_t>(next % kSlots)] = next;
    } else {
      const unsigned char* const rows[1] = {sourceRow(r)};
      uint16_t* const outs[1] = {sums};
      resample_.one(rows, columns_, outs);
    }
    keys_[static_cast<size_t>(r % kSlots)] = r;
    return sums;
  }

 private:
  uint16_t* slot(int r) { return sums_.get() + static_cast<size_t>(r % kSlots) * values_; }
  const unsigned char* sourceRow(int r) const {
    return src_ + static_cast<ptrdiff_t>(r) * srcStride_;
  }

  const unsigned char* src_;
  int srcStride_;
  int srcH_;
  const TrueAreaNearColumns& columns_;
  TrueAreaNearResamplers resample_;
  size_t values_;
  std::unique_ptr<uint16_t[]> sums_;
  std::array<int, kSlots> keys_{{-1, -1, -1, -1}};
};

// The source rows of output row y with a weight: the lead row, the whole rows
// and the tail row.
TrueAreaNearRowTaps rowTaps(const TrueAreaAxis& rows, int y, RowSlots& slots) {
  TrueAreaNearRowTaps taps;
  int first = -1;
  const auto take = [&taps, &slots, &first](int32_t r, uint32_t weight) {
    if (first < 0) first = r;
    const size_t j = static_cast<size_t>(taps.count++);
    taps.sums[j] = slots.row(r, first);
    taps.weights[j] = nearWeight(weight);
  };
  if (rows.leadWeight[y] != 0) take(rows.leadIndex[y], rows.leadWeight[y]);
  for (size_t k = 0; k < rows.planes; ++k) {
    const int32_t r = rows.wholeSlot(k)[y];
    if (r >= 0) take(r, kNearWeightCap);
  }
  if (rows.tailWeight[y] != 0) take(rows.tailIndex[y], rows.tailWeight[y]);
  return taps;
}

}  // namespace

bool trueAreaNearServes(int srcW, int srcH, int dstW, int dstH) {
  const float scaleX = static_cast<float>(srcW) / static_cast<float>(dstW);
  const float scaleY = static_cast<float>(srcH) / static_cast<float>(dstH);
  return scaleX > 1.0f && scaleX <= 2.0f && scaleY <= 2.0f && srcW >= kNearMinSource &&
         trueAreaReciprocal(scaleX, scaleY) < kReciprocalBound;
}

void resizeTrueAreaNear(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW,
                        int dstH, int srcStride, int dstStride) {
  const TrueAreaAxis columnTables = buildTrueAreaAxis(srcW, dstW);
  const TrueAreaNearColumns columns(columnTables, srcW);
  const TrueAreaAxis rows = buildTrueAreaAxis(srcH, dstH);
  const int values = kTrueAreaChannels * dstW;
  RowSlots slots(src, srcStride, srcH, columns, static_cast<size_t>(values));
  const TrueAreaNearScale scale(trueAreaReciprocal(columnTables.scale, rows.scale),
                                trueAreaNearLargestTotal(columnTables, rows));
  for (int y = 0; y < dstH; ++y) {
    trueAreaNearOutputRow(rowTaps(rows, y, slots), values, scale,
                          dst + static_cast<ptrdiff_t>(y) * dstStride);
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
