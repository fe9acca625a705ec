#include "qel/neon/imgproc/internal/area/resize_truearea_near_columns_v01.h"

#include <algorithm>

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

constexpr uint8_t kNoTap = 0xFF;
constexpr int32_t kNone = -1;
// The whole-pixel planes of a column table at a ratio of at most 2:
// floor(scale) + 1.
constexpr size_t kMaxWholePlanes = 3;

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

// The first and the last source pixel that the columns x0 .. x1 - 1 take in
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

TapRange columnTaps(const TrueAreaAxis& columns, size_t wholePlanes, int x0, int x1) {
  TapRange range;
  for (int x = x0; x < x1; ++x) {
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

// A group's 48 values in image order (value 3 i + c: channel c of column
// x0 + i), per plane: the capped weights and the window bytes of the taps.
struct GroupValues {
  static constexpr int kValues = kNearVectors * kNearVector;
  int16_t leadWeight[kValues];
  int16_t tailWeight[kValues];
  uint8_t lead[kValues];
  uint8_t tail[kValues];
  uint8_t whole[kMaxWholePlanes][kValues];

  // windowStart[b]: the first byte of vector b's window.
  GroupValues(const TrueAreaAxis& columns, size_t wholePlanes, int x0,
              const int32_t (&windowStart)[kNearVectors]) {
    int v = 0;
    for (int x = x0; x < x0 + kNearGroup; ++x) {
      const int32_t leadTap = weighedTap(columns.leadIndex[x], columns.leadWeight[x]);
      const int32_t tailTap = weighedTap(columns.tailIndex[x], columns.tailWeight[x]);
      for (int c = 0; c < kTrueAreaChannels; ++c, ++v) {
        const int32_t start = windowStart[v / kNearVector];
        leadWeight[v] = nearWeight(columns.leadWeight[x]);
        tailWeight[v] = nearWeight(columns.tailWeight[x]);
        lead[v] = tapByte(leadTap, c, start);
        tail[v] = tapByte(tailTap, c, start);
        for (size_t k = 0; k < wholePlanes; ++k) {
          whole[k][v] = tapByte(columns.wholeSlot(k)[x], c, start);
        }
      }
    }
  }

  // Vector b's record: 16 lead and 16 tail weights; 16-bit lead and tail
  // lookups (the byte, then 0xFF) and the bytes of each whole plane.
  void storeVector(int b, size_t wholePlanes, int16_t* weights, uint8_t* lookups) const {
    const int first = kNearVector * b;
    for (int j = 0; j < kNearVector; ++j) {
      weights[j] = leadWeight[first + j];
      weights[kNearVector + j] = tailWeight[first + j];
      lookups[2 * j] = lead[first + j];
      lookups[2 * j + 1] = kNoTap;
      lookups[2 * kNearVector + 2 * j] = tail[first + j];
      lookups[2 * kNearVector + 2 * j + 1] = kNoTap;
    }
    for (size_t k = 0; k < wholePlanes; ++k) {
      for (int j = 0; j < kNearVector; ++j) {
        lookups[(4 + k) * kNearVector + static_cast<size_t>(j)] = whole[k][first + j];
      }
    }
  }
};

}  // namespace

TrueAreaNearColumns::TrueAreaNearColumns(const TrueAreaAxis& columns, int srcW)
    : groups((columns.length + kNearGroup - 1) / kNearGroup),
      lastStart(columns.length - kNearGroup),
      wholePlanes(planesWithTaps(columns)) {
  // One window per group when every group's taps fit its 64 bytes.
  int32_t widest = 0;
  for (int group = 0; group < groups; ++group) {
    const int x0 = groupStart(group);
    const TapRange range = columnTaps(columns, wholePlanes, x0, x0 + kNearGroup);
    widest = std::max(widest, kTrueAreaChannels * (range.last - std::max(range.first, 0) + 1));
  }
  windows = widest <= kNearWindowBytes ? 1 : kNearVectors;

  const size_t vectors = static_cast<size_t>(kNearVectors) * static_cast<size_t>(groups);
  start.reset(new int32_t[static_cast<size_t>(windows) * static_cast<size_t>(groups)]());
  weights.reset(new int16_t[vectorWeights() * vectors]());
  lookups.reset(new uint8_t[vectorLookups() * vectors]());

  const int32_t lastWindow = kTrueAreaChannels * srcW - kNearWindowBytes;
  int32_t* windowStart = start.get();
  int16_t* weight = weights.get();
  uint8_t* lookup = lookups.get();
  for (int group = 0; group < groups; ++group) {
    const int x0 = groupStart(group);
    // Window w serves the vectors b with b * windows / 3 = w, that is the
    // values from 16 b on, the columns from 16 b / 3 on.
    int32_t vectorStart[kNearVectors];
    for (int w = 0; w < windows; ++w) {
      const int vectorsPerWindow = kNearVectors / windows;
      const int firstValue = kNearVector * vectorsPerWindow * w;
      const int endValue = firstValue + kNearVector * vectorsPerWindow;
      const TapRange range = columnTaps(columns, wholePlanes, x0 + firstValue / kTrueAreaChannels,
                                        x0 + (endValue - 1) / kTrueAreaChannels + 1);
      windowStart[w] = std::min(kTrueAreaChannels * std::max(range.first, 0), lastWindow);
      for (int b = vectorsPerWindow * w; b < vectorsPerWindow * (w + 1); ++b) {
        vectorStart[b] = windowStart[w];
      }
    }
    const GroupValues values(columns, wholePlanes, x0, vectorStart);
    for (int b = 0; b < kNearVectors; ++b) {
      values.storeVector(b, wholePlanes, weight + vectorWeights() * static_cast<size_t>(b),
                         lookup + vectorLookups() * static_cast<size_t>(b));
    }
    windowStart += windows;
    weight += vectorWeights() * kNearVectors;
    lookup += vectorLookups() * kNearVectors;
  }
}

}  // namespace qel::neon::imgproc::internal_resize_v01
