/*
 * Maps each output position of one axis to the source span it covers and records the pixels of
 * that span with fixed-point weights for its two ends. Each image axis gets its own table, and the
 * two scales then give a reciprocal, so weighted sums are divided by the footprint area with a
 * multiplication.
 */
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qel::neon::imgproc::internal_resize_v01 {

namespace {

// A covered fraction as a Q15 weight, or 0 when it is 0.001 or less.
uint16_t q15Weight(float fraction, float cap) {
  if (!(fraction > kTrueAreaMinFraction)) return 0;
  const float scaled = std::min(fraction, cap) * 32768.0f;
  return static_cast<uint16_t>(std::lround(scaled));
}

uint64_t toUnsigned(float v) { return v > 0.0f ? static_cast<uint64_t>(v) : 0; }

}  // namespace

TrueAreaAxis buildTrueAreaAxis(int srcLen, int dstLen) {
  TrueAreaAxis axis;
  axis.scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
  axis.planes = static_cast<size_t>(std::floor(axis.scale)) + 1;
  axis.length = dstLen;
  const size_t d = static_cast<size_t>(dstLen);
  axis.leadIndex.reset(new int32_t[d]());
  axis.whole.reset(new int32_t[axis.planes * d]());
  // Filling with 0xFF bytes makes every entry -1, the mark of an unused slot.
  std::memset(axis.whole.get(), 0xFF, axis.planes * d * sizeof(int32_t));
  axis.tailIndex.reset(new int32_t[d]());
  axis.leadWeight.reset(new uint16_t[d]());
  axis.tailWeight.reset(new uint16_t[d]());

  const float s = axis.scale;
  const uint64_t length = static_cast<uint64_t>(srcLen);
  // For 5 pixels to 2, output 1 spans 2.5 to 5: first is 3 and last is 5, giving lead 2 at weight
  // 16384, whole pixels 3 and 4, and tail 4 at weight 0.
  for (int i = 0; i < dstLen; ++i) {
    const float start = s * static_cast<float>(i);
    const float end = start + s;
    const uint64_t last = std::min(toUnsigned(std::floor(end)), length);
    const uint64_t first = std::min(last, toUnsigned(std::ceil(start)));

    axis.leadIndex[i] = static_cast<int32_t>(std::max<uint64_t>(first, 1) - 1);
    axis.leadWeight[i] = q15Weight(static_cast<float>(first) - start, 1.0f);
    for (uint64_t k = 0; first + k < last && k < axis.planes; ++k) {
      axis.whole[k * d + static_cast<size_t>(i)] = static_cast<int32_t>(first + k);
    }
    axis.tailIndex[i] = static_cast<int32_t>(std::min<uint64_t>(last, length - 1));
    // A footprint that starts and ends inside one pixel has a negative lead fraction, weighted 0,
    // so the tail carries it all. The cap limits that to the footprint's width: at scale 0.25,
    // output 1 ends at 0.5 but weighs 8192.
    axis.tailWeight[i] = q15Weight(end - static_cast<float>(last), s);
  }
  return axis;
}

uint32_t trueAreaReciprocal(float scaleX, float scaleY) {
  const float area = scaleY * scaleX;
  const float reciprocal = 268435456.0f / area;
  if (!(reciprocal < 4294967296.0f)) return UINT32_MAX;
  return static_cast<uint32_t>(std::lround(reciprocal));
}

}  // namespace qel::neon::imgproc::internal_resize_v01
