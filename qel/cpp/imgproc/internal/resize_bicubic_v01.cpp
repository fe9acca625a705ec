/*
 * Resizes by a four-tap cubic on each axis, using integer arithmetic once the weights are known.
 * Index and weight tables for columns and rows are built first; each output pixel then filters
 * four source columns vertically, narrows each result to 8 bits, and filters those four
 * horizontally. Because of that middle narrowing, swapping the two passes could change the output.
 * The source is read while output is written, so the buffers must not overlap.
 */
#include "qel/cpp/imgproc/internal/resize_bicubic_v01.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace qel::cpp::imgproc::internal_resize_v01 {

namespace {

constexpr int kTaps = 4;

// Replicates the edge pixels for taps outside the image; n must be at least 1.
int clampIndex(int i, int n) { return std::min(std::max(i, 0), n - 1); }

int16_t roundToInt16(float v) { return static_cast<int16_t>(std::round(v)); }

// min(255, (max(0, sum) + 1024) >> 11)
int narrowQ11(int32_t sum) { return std::min(255, (std::max(0, sum) + 1024) >> 11); }

}  // namespace

using Body = Resize_v01<unsigned char, 1, 1, qel::InterpMode::BICUBIC, 0, false>;

BicubicAxisEntry Body::axisEntry(int i, float srcSize, float r) {
  const float s = static_cast<float>(i) + 0.5f;
  const float p = s * srcSize;
  const float pos = std::fmaf(p, r, -0.5f);
  // Floor, not truncation, because positions can be negative: for 2 to 4, output 0 maps to -0.25,
  // giving index -1 and fraction 0.75.
  const float d = std::floor(pos);
  const float frac = pos - d;

  const float u = frac * frac;
  const float a = frac * 0.75f;
  const float b = u * 1.5f;
  const float v = u * frac;
  // The order of these single-precision steps decides the last bits, so rearranging them can move
  // a weight by one. For 4 to 2, output 0 maps to 0.5 and gets -192, 1216, 1216, -192, which sum
  // to 2048.
  const float wm1 = std::fmaf(-0.75f, v, b - a);
  const float w0 = std::fmaf(1.25f, v, std::fmaf(-2.25f, u, 1.0f));
  const float wp1 = std::fmaf(-1.25f, v, b + a);
  const float wp2 = (v - u) * 1536.0f;  // already in Q11: 0.75 * 2048

  BicubicAxisEntry entry{};
  // The index is stored unclamped and may be -1; the resize clamps each tap separately so that the
  // weights stay with their own taps.
  entry.index = static_cast<int32_t>(d);
  entry.weights[0] = roundToInt16(wm1 * 2048.0f);
  entry.weights[1] = roundToInt16(w0 * 2048.0f);
  entry.weights[2] = roundToInt16(wp1 * 2048.0f);
  entry.weights[3] = roundToInt16(wp2);
  return entry;
}

void Body::computeAxisCoefficients(int srcSize, int dstSize, int32_t* indices, int16_t* weights) {
  const float r = 1.0f / static_cast<float>(dstSize);
  const float size = static_cast<float>(srcSize);
  for (int i = 0; i < dstSize; ++i) {
    const BicubicAxisEntry e = axisEntry(i, size, r);
    indices[i] = e.index;
    std::copy(e.weights, e.weights + kTaps, weights + static_cast<ptrdiff_t>(i) * kTaps);
  }
}

void Body::resizeBicubic(const unsigned char* src, int srcW, int srcH, int srcStride,
                         unsigned char* dst, int dstW, int dstH, int dstStride) {
  std::unique_ptr<int32_t[]> colIndex(new int32_t[static_cast<size_t>(dstW)]());
  std::unique_ptr<int16_t[]> colWeights(new int16_t[static_cast<size_t>(dstW) * kTaps]());
  std::unique_ptr<int32_t[]> rowIndex(new int32_t[static_cast<size_t>(dstH)]());
  std::unique_ptr<int16_t[]> rowWeights(new int16_t[static_cast<size_t>(dstH) * kTaps]());
  computeAxisCoefficients(srcW, dstW, colIndex.get(), colWeights.get());
  computeAxisCoefficients(srcH, dstH, rowIndex.get(), rowWeights.get());

  for (int y = 0; y < dstH; ++y) {
    const int16_t* wy = rowWeights.get() + static_cast<ptrdiff_t>(y) * kTaps;
    const unsigned char* rows[kTaps];
    for (int k = 0; k < kTaps; ++k) {
      rows[k] = src + static_cast<ptrdiff_t>(clampIndex(rowIndex[y] - 1 + k, srcH)) * srcStride;
    }
    unsigned char* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    for (int x = 0; x < dstW; ++x) {
      const int16_t* wx = colWeights.get() + static_cast<ptrdiff_t>(x) * kTaps;
      int32_t sum = 0;
      for (int j = 0; j < kTaps; ++j) {
        const int sx = clampIndex(colIndex[x] - 1 + j, srcW);
        int32_t vertical = 0;
        for (int k = 0; k < kTaps; ++k) vertical += wy[k] * rows[k][sx];
        // Overshoot from the negative weights is cut to 0 .. 255 here, before the horizontal pass
        // sees it.
        sum += wx[j] * narrowQ11(vertical);
      }
      out[x] = static_cast<unsigned char>(narrowQ11(sum));
    }
  }
}

}  // namespace qel::cpp::imgproc::internal_resize_v01
