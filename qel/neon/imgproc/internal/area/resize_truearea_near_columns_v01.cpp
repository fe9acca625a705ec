#include "qel/neon/imgproc/internal/area/resize_truearea_near_columns_v01.h"

#include <algorithm>

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr uint8_t kNoTap = 0xFF;
constexpr int32_t kNone = -1;

// The source pixel of a partial tap, or -1 when its weight is 0.
int32_t weighedTap(int32_t index, uint16_t weight) { return weight == 0 ? kNone : index; }

// The leading whole-pixel planes in which some column has a tap (a column
// fills its planes from plane 0).
size_t planesWithTaps(const TrueAreaAxis& columns) {
  size_t planes = 0;
  while (planes < columns.planes) {
    const int32_t* slot = columns.wholeSlot(planes);
    if (std::none_of(slot, slot + columns.length, [](int32_t index) { return index >= 0; })) break;
    ++planes;
  }
  return planes;
}

// The first and the last source pixel that the columns x0 .. x0 + 15 take in
// any plane (-1 when none).
struct TapRange {
  int32_t first = kNone;
  int32_t last = kNone;

  void add(int32_t index) {
    if (index < 0) return;
    first = first < 0 ? index : std::min(first, index);
    last = std::max(last, index);
  }
};

TapRange groupTaps(const TrueAreaAxis& columns, size_t wholePlanes, int x0) {
  TapRange range;
  for (int x = x0; x < x0 + kNearGroup; ++x) {
    range.add(weighedTap(columns.leadIndex[x], columns.leadWeight[x]));
    range.add(weighedTap(columns.tailIndex[x], columns.tailWeight[x]));
    for (size_t k = 0; k < wholePlanes; ++k) range.add(columns.wholeSlot(k)[x]);
  }
  return range;
}

// The window byte of channel c of a column's tap, or 0xFF for no tap.
uint8_t tapByte(int32_t tap, int c, int32_t windowStart) {
  return tap < 0 ? kNoTap : static_cast<uint8_t>(kTrueAreaChannels * tap + c - windowStart);
}

int16_t cappedWeight(uint16_t weight) {
  return static_cast<int16_t>(std::min<int>(weight, kNearWeightCap));
}

}  // namespace

TrueAreaNearColumns::TrueAreaNearColumns(const TrueAreaAxis& columns, int srcW)
    : groups((columns.length + kNearGroup - 1) / kNearGroup),
      lastStart(columns.length - kNearGroup),
      wholePlanes(planesWithTaps(columns)) {
  const size_t vectors = static_cast<size_t>(kNearVectors) * static_cast<size_t>(groups);
  start.reset(new int32_t[static_cast<size_t>(groups)]());
  weights.reset(new int16_t[vectorWeights() * vectors]());
  lookups.reset(new uint8_t[vectorLookups() * vectors]());

  // One table when every group's taps fit its 64 bytes.
  int32_t widest = 0;
  for (int group = 0; group < groups; ++group) {
    const TapRange range = groupTaps(columns, wholePlanes, groupStart(group));
    start[static_cast<size_t>(group)] = kTrueAreaChannels * std::max(range.first, 0);
    widest = std::max(widest, kTrueAreaChannels * (range.last - std::max(range.first, 0) + 1));
  }
  tables = widest <= kNearTableBytes ? 1 : 2;
  const int32_t lastWindow = kTrueAreaChannels * srcW - kNearTableBytes * tables;

  int16_t* weight = weights.get();
  uint8_t* lookup = lookups.get();
  for (int group = 0; group < groups; ++group) {
    const int x0 = groupStart(group);
    int32_t& windowStart = start[static_cast<size_t>(group)];
    windowStart = std::min(windowStart, lastWindow);
    // Value v = 3 i + c of the group (channel c of column x0 + i) is lane
    // v % 16 of vector v / 16.
    for (int i = 0; i < kNearGroup; ++i) {
      const int x = x0 + i;
      const int32_t lead = weighedTap(columns.leadIndex[x], columns.leadWeight[x]);
      const int32_t tail = weighedTap(columns.tailIndex[x], columns.tailWeight[x]);
      for (int c = 0; c < kTrueAreaChannels; ++c) {
        const int v = kTrueAreaChannels * i + c;
        const size_t vector = static_cast<size_t>(v / kNearVector);
        const int j = v % kNearVector;
        int16_t* w = weight + vectorWeights() * vector;
        uint8_t* at = lookup + vectorLookups() * vector;
        w[j] = cappedWeight(columns.leadWeight[x]);
        w[kNearVector + j] = cappedWeight(columns.tailWeight[x]);
        at[2 * j] = tapByte(lead, c, windowStart);
        at[2 * j + 1] = kNoTap;
        at[2 * kNearVector + 2 * j] = tapByte(tail, c, windowStart);
        at[2 * kNearVector + 2 * j + 1] = kNoTap;
        for (size_t k = 0; k < wholePlanes; ++k) {
          at[(4 + k) * kNearVector + j] = tapByte(columns.wholeSlot(k)[x], c, windowStart);
        }
      }
    }
    weight += vectorWeights() * kNearVectors;
    lookup += vectorLookups() * kNearVectors;
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
