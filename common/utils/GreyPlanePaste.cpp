// Grey-plane pastes: the mask fusion and the same-size feather work rows in
// blocks of 16 bytes with exactly the bytes of their per-pixel rules; the
// edge fusion, whose scaled form may land several patch pixels on one
// destination pixel in turn, works pixel by pixel.
#include "common/utils/GreyPlanePaste.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "qel_neon.h"

namespace {

constexpr int kBlock = 16;

// The byte of a fused value: truncated toward zero, and held to 0 .. 255 where
// a weight above 1 or below 0 carries it past either end.
uint8_t truncToByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(static_cast<int>(value));
}

// Pixel (x, y) of a plane whose rows are `stride` bytes apart.
template <typename Byte>
Byte* pixelAt(Byte* data, uint32_t stride, int x, int y) {
  return data + static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(stride) + x;
}

// Mask bytes from here up count as 255.
constexpr uint8_t kMaskFull = 252;

uint8_t maskFusePixel(uint8_t m, uint8_t s, uint8_t d) {
  if (m == 0) return d;
  const unsigned weight = m >= kMaskFull ? 255u : m;
  const unsigned t = weight * s + (255u - weight) * d;
  return static_cast<uint8_t>((t + (t >> 8) + 1) >> 8);  // floor(t / 255) for t <= 255 * 255
}

// (t + (t >> 8) + 1) >> 8 of each lane; the sum stays below 2^16.
uint8x8_t divideBy255(uint16x8_t t) { return vaddhn_u16(vsraq_n_u16(t, t, 8), vdupq_n_u16(1)); }

// Sixteen pixels of maskFusePixel. A mask of 0 gives t = 255 d and so d
// itself, so only the all-0 and all-full blocks need a shortcut.
void maskFuseBlock(const uint8_t* mask, const uint8_t* src, uint8_t* dst) {
  const uint8x16_t m = vld1q_u8(mask);
  if (vmaxvq_u8(m) == 0) return;
  const uint8x16_t s = vld1q_u8(src);
  if (vminvq_u8(m) >= kMaskFull) {
    vst1q_u8(dst, s);
    return;
  }
  const uint8x16_t d = vld1q_u8(dst);
  const uint8x16_t weight = vorrq_u8(m, vcgeq_u8(m, vdupq_n_u8(kMaskFull)));
  const uint8x16_t rest = vmvnq_u8(weight);  // 255 - weight
  uint16x8_t lo = vmull_u8(vget_low_u8(weight), vget_low_u8(s));
  uint16x8_t hi = vmull_high_u8(weight, s);
  lo = vmlal_u8(lo, vget_low_u8(rest), vget_low_u8(d));
  hi = vmlal_high_u8(hi, rest, d);
  vst1q_u8(dst, vcombine_u8(divideBy255(lo), divideBy255(hi)));
}

void maskFuseRow(const uint8_t* mask, const uint8_t* src, uint8_t* dst, int width) {
  int c = 0;
  for (; c + kBlock <= width; c += kBlock) maskFuseBlock(mask + c, src + c, dst + c);
  for (; c < width; ++c) dst[c] = maskFusePixel(mask[c], src[c], dst[c]);
}

}  // namespace

void paste_gray_with_maskfuse(Image* image, ImagePlane* mask, ImagePlane* src, sRect* rect,
                              unsigned char* /*unused*/) {
  if (image == nullptr || mask == nullptr || src == nullptr || rect == nullptr) return;
  const ImagePlane& plane = image->plane[0];
  if (plane.data == nullptr || mask->data == nullptr || src->data == nullptr) return;
  const int width = rect->w, height = rect->h;
  if (width < 1 || height < 1) return;
  const ptrdiff_t sourceStride = width;
  for (int r = 0; r < height; ++r) {
    const uint8_t* maskRow = pixelAt<const uint8_t>(mask->data, mask->stride, 0, r);
    const uint8_t* sourceRow = src->data + r * sourceStride;
    uint8_t* dstRow = pixelAt(plane.data, plane.stride, rect->x, rect->y + r);
    if (r + 1 < height) {
      __builtin_prefetch(maskRow + mask->stride);
      __builtin_prefetch(sourceRow + sourceStride);
      __builtin_prefetch(dstRow + plane.stride, 1);
    }
    maskFuseRow(maskRow, sourceRow, dstRow, width);
  }
}

namespace {

// trunc(length x ratio) in single precision, 0 for a negative (or NaN)
// result and the largest size for one beyond it.
int64_t scaledLength(int64_t length, float ratio) {
  const float scaled = static_cast<float>(length) * ratio;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 2147483648.0f) return INT32_MAX;
  return static_cast<int64_t>(scaled);
}

// One direction of expandRoi: the rectangle's start and length against the
// image's `limit`, to the new start and length.
void expandAxis(int32_t& start, int32_t& length, float ratio, int limit) {
  const int64_t begin = std::max<int64_t>(start, 0);
  const int64_t end = int64_t{start} + length < limit ? int64_t{start} + length : limit - 1;
  const int64_t clipped = end - begin;
  int64_t grown = scaledLength(clipped, ratio);
  const int64_t centre = begin + clipped / 2;
  if (centre <= grown / 2 || centre + grown / 2 >= limit) {
    grown = std::max<int64_t>(2 * std::min<int64_t>(centre, limit - centre) - 2, 0);
  }
  length = static_cast<int32_t>(grown);
  start = static_cast<int32_t>(centre - grown / 2);
}

}  // namespace

void expandRoi(sRect* rect, float ratio, int width, int height) {
  if (rect == nullptr) return;
  expandAxis(rect->x, rect->w, ratio, width);
  expandAxis(rect->y, rect->h, ratio, height);
}

namespace {

constexpr int kFeather = 48;
constexpr float kFeatherStep = 1.0f / 48.0f;
constexpr float kCornerStep = 1.0f / 2304.0f;  // 1 / 48^2
// Destination pixels from here up are never changed.
constexpr uint8_t kKeptFrom = 240;

// How far into its feather a coordinate lies; none in a middle band. (In the
// scaled form a far distance may be negative.)
using FeatherDistance = std::optional<int>;

enum class Band { kNear, kMiddle, kFar };

struct BandRange {
  int begin, end;
  Band band;
};

// The bands of one direction of a patch `size` pixels long: the near
// feather, the middle, and the far feather from `farBegin` on.
std::array<BandRange, 3> featherBands(int size, int farBegin) {
  return {{{0, kFeather, Band::kNear},
           {kFeather, size - kFeather, Band::kMiddle},
           {farBegin, size, Band::kFar}}};
}

// How far into its feather the destination coordinate `landed` lies: itself
// in the near band, the patch's size less it in the far band.
FeatherDistance featherDistance(Band band, int landed, int patchSize) {
  switch (band) {
    case Band::kNear:
      return landed;
    case Band::kFar:
      return patchSize - landed;
    case Band::kMiddle:
      break;
  }
  return std::nullopt;
}

// The weight of the patch where at least one direction is feathered.
float edgeWeight(FeatherDistance row, FeatherDistance column) {
  if (!row) return static_cast<float>(*column) * kFeatherStep;
  if (!column) return static_cast<float>(*row) * kFeatherStep;
  return (static_cast<float>(*row) * kCornerStep) * static_cast<float>(*column);
}

void edgeFusePixel(uint8_t& d, uint8_t p, FeatherDistance row, FeatherDistance column) {
  if (d >= kKeptFrom) return;
  if (!row && !column) {
    d = p;
    return;
  }
  const float weight = edgeWeight(row, column);
  d = truncToByte(std::fmaf(weight, static_cast<float>(p - d), static_cast<float>(d)));
}

int landedIndex(float scale, int index) {
  return static_cast<int>(scale * static_cast<float>(index));
}

struct PatchView {
  const uint8_t* data;
  int width, height, stride;
};

// Every patch pixel of each band in turn (rows outer, columns inner), onto
// the destination pixel it lands on. Bands that overlap visit their shared
// pixels once each.
void edgeFuseBands(const PatchView& patch, uint8_t* region, uint32_t regionStride, float scaleY,
                   float scaleX, int farRowBegin, int farColumnBegin) {
  const std::array<BandRange, 3> rowBands = featherBands(patch.height, farRowBegin);
  const std::array<BandRange, 3> columnBands = featherBands(patch.width, farColumnBegin);
  for (const BandRange& rows : rowBands) {
    for (int r = rows.begin; r < rows.end; ++r) {
      const int landedRow = landedIndex(scaleY, r);
      const FeatherDistance rowDistance = featherDistance(rows.band, landedRow, patch.height);
      uint8_t* dstRow = pixelAt(region, regionStride, 0, landedRow);
      const uint8_t* patchRow = patch.data + static_cast<ptrdiff_t>(r) * patch.stride;
      for (const BandRange& columns : columnBands) {
        for (int c = columns.begin; c < columns.end; ++c) {
          const int landedColumn = landedIndex(scaleX, c);
          edgeFusePixel(dstRow[landedColumn], patchRow[c], rowDistance,
                        featherDistance(columns.band, landedColumn, patch.width));
        }
      }
    }
  }
}

}  // namespace

void paste_gray_with_edgefuse(Image* image, unsigned char* patch, int patchWidth, int patchHeight,
                              int patchStride, sRect* rect) {
  if (image == nullptr || patch == nullptr || rect == nullptr) return;
  const ImagePlane& plane = image->plane[0];
  if (plane.data == nullptr || rect->w < 1 || rect->h < 1) return;
  // The feather bands read 48 rows and columns from each edge of the patch.
  if (patchWidth < kFeather || patchHeight < kFeather) return;
  const PatchView view{patch, patchWidth, patchHeight, patchStride};
  uint8_t* region = pixelAt(plane.data, plane.stride, rect->x, rect->y);
  if (patchWidth == rect->w && patchHeight == rect->h) {
    edgeFuseBands(view, region, plane.stride, 1.0f, 1.0f,
                  std::max(kFeather, patchHeight - kFeather),
                  std::max(kFeather, patchWidth - kFeather));
    return;
  }
  const float scaleY = static_cast<float>(rect->h) / static_cast<float>(patchHeight);
  const float scaleX = static_cast<float>(rect->w) / static_cast<float>(patchWidth);
  edgeFuseBands(view, region, plane.stride, scaleY, scaleX, patchHeight - kFeather,
                patchWidth - kFeather);
}

namespace {

constexpr double kSameSizeFeatherShare = 0.05;

// One span of a feathered row: pixel i takes the factor
// rowFactor x (firstColumnFactor + columnStep i) and the reciprocal of the
// feather (1 / b for one feathered direction, 1 / b^2 for two). An unfeathered
// direction contributes the factor 1.
struct FeatherSpan {
  float rowFactor;
  int firstColumnFactor;
  int columnStep;
  float reciprocal;
};

uint8_t featherPixel(uint8_t s, uint8_t d, float factor, float reciprocal) {
  const float fd = static_cast<float>(d);
  const float scaledDifference = factor * (static_cast<float>(s) - fd);
  return truncToByte(std::fmaf(scaledDifference, reciprocal, fd));
}

// The four quarters of sixteen bytes as floats.
std::array<float32x4_t, 4> toFloats(uint8x16_t bytes) {
  const uint16x8_t lo = vmovl_u8(vget_low_u8(bytes));
  const uint16x8_t hi = vmovl_high_u8(bytes);
  return {vcvtq_f32_u32(vmovl_u16(vget_low_u16(lo))), vcvtq_f32_u32(vmovl_high_u16(lo)),
          vcvtq_f32_u32(vmovl_u16(vget_low_u16(hi))), vcvtq_f32_u32(vmovl_high_u16(hi))};
}

// Sixteen pixels of featherPixel, the first with column factor `columnFactor`.
void featherBlock(const uint8_t* src, uint8_t* dst, const FeatherSpan& span, int columnFactor) {
  static const int32_t kLanes[4] = {0, 1, 2, 3};
  const int32x4_t laneSteps = vmulq_n_s32(vld1q_s32(kLanes), span.columnStep);
  const std::array<float32x4_t, 4> s = toFloats(vld1q_u8(src));
  const std::array<float32x4_t, 4> d = toFloats(vld1q_u8(dst));
  const float32x4_t reciprocal = vdupq_n_f32(span.reciprocal);
  std::array<int32x4_t, 4> out;
  for (int q = 0; q < 4; ++q) {
    const int32x4_t columns =
        vaddq_s32(vdupq_n_s32(columnFactor + 4 * q * span.columnStep), laneSteps);
    const float32x4_t factor = vmulq_n_f32(vcvtq_f32_s32(columns), span.rowFactor);
    const float32x4_t scaledDifference = vmulq_f32(factor, vsubq_f32(s[q], d[q]));
    out[q] = vcvtq_s32_f32(vfmaq_f32(d[q], scaledDifference, reciprocal));
  }
  const uint16x8_t lo = vcombine_u16(vqmovun_s32(out[0]), vqmovun_s32(out[1]));
  const uint16x8_t hi = vcombine_u16(vqmovun_s32(out[2]), vqmovun_s32(out[3]));
  vst1q_u8(dst, vcombine_u8(vqmovn_u16(lo), vqmovn_u16(hi)));
}

void featherSpan(const uint8_t* src, uint8_t* dst, int count, const FeatherSpan& span) {
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    featherBlock(src + i, dst + i, span, span.firstColumnFactor + i * span.columnStep);
  }
  for (; i < count; ++i) {
    const float factor =
        span.rowFactor * static_cast<float>(span.firstColumnFactor + i * span.columnStep);
    dst[i] = featherPixel(src[i], dst[i], factor, span.reciprocal);
  }
}

struct Feather {
  int b;
  float reciprocal;        // 1 / b
  float squareReciprocal;  // 1 / b^2
};

// The feather of a region `width` pixels wide; b = 0 (below 20 pixels) leaves
// every row unfeathered, a plain copy.
Feather featherOf(int width) {
  const int b = static_cast<int>(kSameSizeFeatherShare * width);
  if (b == 0) return {0, 0.0f, 0.0f};
  const float bf = static_cast<float>(b);
  return {b, 1.0f / bf, 1.0f / (bf * bf)};
}

// The row's factor: r in the top b rows, h - r in the bottom ones, none
// between. A region below 2b rows takes its shared rows as top rows, and one
// below b rows only its own rows.
std::optional<int> rowFeatherFactor(int r, int height, int b) {
  if (r < b) return r;
  if (r < height - b) return std::nullopt;
  return height - r;
}

// One row of a region `width` pixels wide: columns [0, b) with factor c,
// [b, width - b) unfeathered, [width - b, width) with factor width - c (b is
// at most a twentieth of the width, so the bands never overlap).
void featherRow(const uint8_t* src, uint8_t* dst, int width, std::optional<int> rowFactor,
                const Feather& f) {
  const int middle = width - 2 * f.b;
  const bool rowFeathered = rowFactor.has_value();
  const float edgeRowFactor = rowFeathered ? static_cast<float>(*rowFactor) : 1.0f;
  const float edgeReciprocal = rowFeathered ? f.squareReciprocal : f.reciprocal;
  featherSpan(src, dst, f.b, {edgeRowFactor, 0, 1, edgeReciprocal});
  if (rowFeathered) {
    featherSpan(src + f.b, dst + f.b, middle, {edgeRowFactor, 1, 0, f.reciprocal});
  } else {
    std::memmove(dst + f.b, src + f.b, static_cast<size_t>(middle));  // src may be dst
  }
  const int right = width - f.b;
  featherSpan(src + right, dst + right, f.b, {edgeRowFactor, f.b, -1, edgeReciprocal});
}

}  // namespace

void paste_gray_with_edgefuse_same_size_image(ImagePlane* src, ImagePlane* dst, sRect* rect) {
  if (src == nullptr || dst == nullptr || rect == nullptr) return;
  if (src->data == nullptr || dst->data == nullptr) return;
  const int width = rect->w, height = rect->h;
  if (width < 1 || height < 1) return;
  const Feather feather = featherOf(width);
  for (int r = 0; r < height; ++r) {
    const uint8_t* srcRow = pixelAt<const uint8_t>(src->data, src->stride, rect->x, rect->y + r);
    uint8_t* dstRow = pixelAt(dst->data, dst->stride, rect->x, rect->y + r);
    featherRow(srcRow, dstRow, width, rowFeatherFactor(r, height, feather.b), feather);
  }
}
