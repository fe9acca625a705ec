// The channel conversions: one structure load and one structure store per
// block of 16 pixels (the de-interleaving loads and interleaving stores do
// the reordering), then the remaining pixels one by one.
#include "common/utils/ChannelConversions.h"

#include "qel_neon.h"

namespace vrel::channels {

namespace {

// Equals the byte lanes of one uint8x16_t; the loops step by it, so it can't change without
// changing the vector types.
constexpr size_t kBlock = 16;
constexpr Byte kOpaque = 255;

// The 16 lanes in reverse order.
uint8x16_t reversed(uint8x16_t v) {
  // Lanes 0..15 become 7..0, 15..8 here, because the reversal works inside each 8-byte half; the
  // extract at offset 8 then swaps the halves, giving 15..0.
  const uint8x16_t halves = vrev64q_u8(v);
  return vextq_u8(halves, halves, 8);
}

}  // namespace

void rgbToRgba(const Byte* rgb, Byte* rgba, size_t pixels) {
  size_t i = 0;
  uint8x16x4_t four;
  // Set once before the loop, since each block overwrites only vectors 0 to 2.
  four.val[3] = vdupq_n_u8(kOpaque);
  // Written as a sum because pixels - kBlock would wrap for an unsigned count below 16. With 40
  // pixels, blocks start at 0 and 16, and i = 32 leaves 8 for the tail.
  for (; i + kBlock <= pixels; i += kBlock) {
    const uint8x16x3_t three = vld3q_u8(rgb + 3 * i);
    four.val[0] = three.val[0];
    four.val[1] = three.val[1];
    four.val[2] = three.val[2];
    vst4q_u8(rgba + 4 * i, four);
  }
  for (; i < pixels; ++i) {
    rgba[4 * i] = rgb[3 * i];
    rgba[4 * i + 1] = rgb[3 * i + 1];
    rgba[4 * i + 2] = rgb[3 * i + 2];
    rgba[4 * i + 3] = kOpaque;
  }
}

void rgbaToRgb(const Byte* rgba, Byte* rgb, size_t pixels) {
  size_t i = 0;
  for (; i + kBlock <= pixels; i += kBlock) {
    const uint8x16x4_t four = vld4q_u8(rgba + 4 * i);
    uint8x16x3_t three;
    three.val[0] = four.val[0];
    three.val[1] = four.val[1];
    three.val[2] = four.val[2];
    // Writes exactly 48 bytes, so the last block never runs past the end of a packed RGB buffer.
    vst3q_u8(rgb + 3 * i, three);
  }
  for (; i < pixels; ++i) {
    rgb[3 * i] = rgba[4 * i];
    rgb[3 * i + 1] = rgba[4 * i + 1];
    rgb[3 * i + 2] = rgba[4 * i + 2];
  }
}

void rgbaToRgbReversed(const Byte* rgba, Byte* rgb, size_t pixels) {
  size_t i = 0;
  // Output pixels i .. i + 15 come from input pixels pixels - 16 - i onwards.
  for (; i + kBlock <= pixels; i += kBlock) {
    // With 40 pixels, i = 0 loads pixels 24..39 and i = 16 loads 8..23. The loop condition keeps
    // the unsigned subtraction from wrapping.
    const uint8x16x4_t four = vld4q_u8(rgba + 4 * (pixels - kBlock - i));
    uint8x16x3_t three;
    three.val[0] = reversed(four.val[0]);
    three.val[1] = reversed(four.val[1]);
    three.val[2] = reversed(four.val[2]);
    vst3q_u8(rgb + 3 * i, three);
  }
  for (; i < pixels; ++i) {
    // Continues downwards from the blocks: with 40 pixels, i = 32 reads pixel 7 and i = 39 reads
    // pixel 0.
    const Byte* from = rgba + 4 * (pixels - 1 - i);
    rgb[3 * i] = from[0];
    rgb[3 * i + 1] = from[1];
    rgb[3 * i + 2] = from[2];
  }
}

void rgbToPlanes(const Byte* rgb, Byte* first, Byte* second, Byte* third, size_t pixels) {
  size_t i = 0;
  for (; i + kBlock <= pixels; i += kBlock) {
    const uint8x16x3_t three = vld3q_u8(rgb + 3 * i);
    vst1q_u8(first + i, three.val[0]);
    vst1q_u8(second + i, three.val[1]);
    vst1q_u8(third + i, three.val[2]);
  }
  for (; i < pixels; ++i) {
    first[i] = rgb[3 * i];
    second[i] = rgb[3 * i + 1];
    third[i] = rgb[3 * i + 2];
  }
}

void planesToRgb(const Byte* first, const Byte* second, const Byte* third, Byte* rgb,
                 size_t pixels) {
  size_t i = 0;
  for (; i + kBlock <= pixels; i += kBlock) {
    uint8x16x3_t three;
    three.val[0] = vld1q_u8(first + i);
    three.val[1] = vld1q_u8(second + i);
    three.val[2] = vld1q_u8(third + i);
    // Inverse of the load in rgbToPlanes, so a round trip restores the same bytes.
    vst3q_u8(rgb + 3 * i, three);
  }
  for (; i < pixels; ++i) {
    rgb[3 * i] = first[i];
    rgb[3 * i + 1] = second[i];
    rgb[3 * i + 2] = third[i];
  }
}

}  // namespace vrel::channels
