/*
 * Turns RGBA pixels into NV21 luma and interleaved V, U bytes with integer arithmetic alone. The
 * entry point hands two rows at a time to convertRowPair, which takes sixteen columns per vector
 * step and leaves the rest to convertPairColumn. Each path has its own luma and chroma arithmetic,
 * and the width decides which one a column meets, so a change to rounding or limits in one needs
 * the same change in the other.
 */
#include "qel/neon/imgproc/internal/yuv/yuv_rgb_to_yuv420_v01.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_rgb_to_yuv_v01 {

namespace {

constexpr int kStep = 16;
constexpr int kSrcChannels = 4;

// The weights add up to 32766, just below 1 << 15, so white gives (255 * 32766 + 16384) >> 15 =
// 255 and luma needs no clamp.
constexpr int32_t kYR = 9797, kYG = 19234, kYB = 3735;
// The subtracted weights total 16383 against 16384 added, here and in the U set, which keeps grey
// neutral: block sums of 1020 leave 1020, q is 255 and the byte is 128.
constexpr int32_t kVR = 16384, kVG = 13719, kVB = 2664;
constexpr int32_t kUB = 16384, kUG = 10854, kUR = 5529;
// 128 in Q15 plus the rounding half.
constexpr int32_t kChromaBias = (128 << 15) + (1 << 14);

// ---- scalar two-pixel step -------------------------------------------------

unsigned char lumaOf(const unsigned char* px) {
  return static_cast<unsigned char>((kYR * px[0] + kYG * px[1] + kYB * px[2] + 16384) >> 15);
}

// 128 + q / 32768 with halves away from zero, at most 255, where q is the
// block sum divided by 4 with truncation toward zero.
unsigned char chromaOf(int32_t blockSum) {
  const int32_t q = blockSum / 4;
  // The extra -1 sends a negative half downwards: q = -16384 gives 4194303 >> 15 = 127, where
  // 4194304 would give 128.
  const int32_t biased = q + kChromaBias - (q < 0 ? 1 : 0);
  // Only the top needs a limit: a pure red block reaches 256 for V, while the lowest reachable
  // value is 1.
  return static_cast<unsigned char>(std::min(255, biased >> 15));
}

void convertPairColumn(const unsigned char* s0, const unsigned char* s1, unsigned char* y0,
                       unsigned char* y1, unsigned char* uv) {
  const unsigned char* px[4] = {s0, s0 + kSrcChannels, s1, s1 + kSrcChannels};
  int32_t sum[3] = {0, 0, 0};
  for (const unsigned char* p : px) {
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
  }
  y0[0] = lumaOf(px[0]);
  y0[1] = lumaOf(px[1]);
  y1[0] = lumaOf(px[2]);
  y1[1] = lumaOf(px[3]);
  uv[0] = chromaOf(kVR * sum[0] - kVG * sum[1] - kVB * sum[2]);
  uv[1] = chromaOf(kUB * sum[2] - kUG * sum[1] - kUR * sum[0]);
}

// ---- vector sixteen-pixel step ---------------------------------------------

uint16x4_t lumaQuarter(uint16x4_t r, uint16x4_t g, uint16x4_t b) {
  uint32x4_t acc = vmull_n_u16(r, kYR);
  acc = vmlal_n_u16(acc, g, kYG);
  acc = vmlal_n_u16(acc, b, kYB);
  return vrshrn_n_u32(acc, 15);  // (acc + 16384) >> 15
}

uint8x16_t luma16(const uint8x16x4_t& px) {
  const uint16x8_t rl = vmovl_u8(vget_low_u8(px.val[0]));
  const uint16x8_t gl = vmovl_u8(vget_low_u8(px.val[1]));
  const uint16x8_t bl = vmovl_u8(vget_low_u8(px.val[2]));
  const uint16x8_t rh = vmovl_u8(vget_high_u8(px.val[0]));
  const uint16x8_t gh = vmovl_u8(vget_high_u8(px.val[1]));
  const uint16x8_t bh = vmovl_u8(vget_high_u8(px.val[2]));
  const uint16x8_t low =
      vcombine_u16(lumaQuarter(vget_low_u16(rl), vget_low_u16(gl), vget_low_u16(bl)),
                   lumaQuarter(vget_high_u16(rl), vget_high_u16(gl), vget_high_u16(bl)));
  const uint16x8_t high =
      vcombine_u16(lumaQuarter(vget_low_u16(rh), vget_low_u16(gh), vget_low_u16(bh)),
                   lumaQuarter(vget_high_u16(rh), vget_high_u16(gh), vget_high_u16(bh)));
  // Plain narrowing loses nothing here because luma is at most 255.
  return vcombine_u8(vmovn_u16(low), vmovn_u16(high));
}

// chromaOf for four block sums.
uint16x4_t chromaQuarter(int32x4_t blockSum) {
  // Truncating division by 4: add 3 to negative sums before the shift.
  const uint32x4_t negativeBias = vshrq_n_u32(vreinterpretq_u32_s32(vshrq_n_s32(blockSum, 31)), 30);
  // A sum of -5 becomes (-5 + 3) >> 2 = -1, as in the scalar division; the bare shift would give
  // -2.
  const int32x4_t q = vshrq_n_s32(vaddq_s32(blockSum, vreinterpretq_s32_u32(negativeBias)), 2);
  // Halves away from zero: one less for negative q.
  const int32x4_t biased = vaddq_s32(vaddq_s32(q, vdupq_n_s32(kChromaBias)), vshrq_n_s32(q, 31));
  // A lane can still be 256 here; the saturating narrowing in chroma8 cuts it to 255, matching
  // std::min in chromaOf.
  return vqmovun_s32(vshrq_n_s32(biased, 15));
}

// With block sums up to 1020 the largest magnitude is 16384 * 1020 = 16711680, well inside a
// signed 32-bit lane.
int32x4_t weightedSum(int32x4_t plus, int32_t plusW, int32x4_t minusA, int32_t minusAW,
                      int32x4_t minusB, int32_t minusBW) {
  int32x4_t s = vmulq_n_s32(plus, plusW);
  s = vmlsq_n_s32(s, minusA, minusAW);
  s = vmlsq_n_s32(s, minusB, minusBW);
  return s;
}

// Sums of the 8 horizontal pairs of two rows, as two halves of four.
struct BlockSums {
  int32x4_t low;
  int32x4_t high;
};

BlockSums blockSums(uint8x16_t row0, uint8x16_t row1) {
  // Neighbouring bytes of row0 are added in pairs and those of row1 accumulated on top, so each
  // 16-bit lane holds one 2x2 block, at most 4 * 255 = 1020.
  const uint16x8_t s = vpadalq_u8(vpaddlq_u8(row0), row1);
  return {vreinterpretq_s32_u32(vmovl_u16(vget_low_u16(s))),
          vreinterpretq_s32_u32(vmovl_u16(vget_high_u16(s)))};
}

uint8x8x2_t chroma8(const uint8x16x4_t& p0, const uint8x16x4_t& p1) {
  const BlockSums r = blockSums(p0.val[0], p1.val[0]);
  const BlockSums g = blockSums(p0.val[1], p1.val[1]);
  const BlockSums b = blockSums(p0.val[2], p1.val[2]);
  const uint16x8_t v =
      vcombine_u16(chromaQuarter(weightedSum(r.low, kVR, g.low, kVG, b.low, kVB)),
                   chromaQuarter(weightedSum(r.high, kVR, g.high, kVG, b.high, kVB)));
  const uint16x8_t u =
      vcombine_u16(chromaQuarter(weightedSum(b.low, kUB, g.low, kUG, r.low, kUR)),
                   chromaQuarter(weightedSum(b.high, kUB, g.high, kUG, r.high, kUR)));
  uint8x8x2_t vu;
  vu.val[0] = vqmovn_u16(v);
  vu.val[1] = vqmovn_u16(u);
  return vu;
}

void convertRowPair(const unsigned char* s0, const unsigned char* s1, unsigned char* y0,
                    unsigned char* y1, unsigned char* uv, int w) {
  int x = 0;
  for (; x + kStep <= w; x += kStep) {
    const uint8x16x4_t p0 = vld4q_u8(s0 + x * kSrcChannels);
    const uint8x16x4_t p1 = vld4q_u8(s1 + x * kSrcChannels);
    vst1q_u8(y0 + x, luma16(p0));
    vst1q_u8(y1 + x, luma16(p1));
    // The chroma offset is x as well: two columns share one two-byte pair, so sixteen columns fill
    // sixteen bytes.
    vst2_u8(uv + x, chroma8(p0, p1));
  }
  for (; x + 2 <= w; x += 2) {
    convertPairColumn(s0 + x * kSrcChannels, s1 + x * kSrcChannels, y0 + x, y1 + x, uv + x);
  }
}

}  // namespace

// Strides count bytes. Only whole 2x2 blocks are converted, so an odd last row or column gets no
// output.
void convertRgbaToNv21(const unsigned char* src, unsigned char* yDst, unsigned char* uvDst, int w,
                       int h, int srcStride, int yStride, int uvStride) {
  for (int row = 0; row + 2 <= h; row += 2) {
    const unsigned char* s0 = src + static_cast<ptrdiff_t>(row) * srcStride;
    unsigned char* y0 = yDst + static_cast<ptrdiff_t>(row) * yStride;
    convertRowPair(s0, s0 + srcStride, y0, y0 + yStride,
                   uvDst + static_cast<ptrdiff_t>(row / 2) * uvStride, w);
  }
}

}  // namespace qel::neon::imgproc::internal_rgb_to_yuv_v01
