// Per-sample P010 rules: portable bodies and their NEON counterparts.
#include "P010SampleRuns.h"

#include "qel_neon.h"

namespace tesk {
namespace p010 {
namespace {

// Eight 16-bit samples fill one 128-bit NEON register.
constexpr size_t kBlock = 8;

// Keeps the top eight bits of a sample held in bits 6 to 15: 0xFFC0 becomes 0xFF.
uint8_t msbToNv12(uint16_t sample) { return static_cast<uint8_t>(sample >> 8); }
// For a sample held in bits 0 to 9, 0x03FF becomes 0xFF. Bits above bit 9 are cut off by the cast,
// not saturated.
uint8_t lsbToNv12(uint16_t sample) { return static_cast<uint8_t>(sample >> 2); }
uint16_t msbToLsb(uint16_t sample) { return static_cast<uint16_t>(sample >> 6); }
// The shift runs in int, and the cast drops what moves past bit 15: 0x03FF becomes 0xFFC0.
uint16_t lsbToMsb(uint16_t sample) { return static_cast<uint16_t>(sample << 6); }

}  // namespace

void msbToNv12Portable(const uint16_t* src, uint8_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = msbToNv12(src[i]);
}

void lsbToNv12Portable(const uint16_t* src, uint8_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = lsbToNv12(src[i]);
}

void msbToLsbPortable(const uint16_t* src, uint16_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = msbToLsb(src[i]);
}

void lsbToMsbPortable(const uint16_t* src, uint16_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = lsbToMsb(src[i]);
}

void msbToNv12Neon(const uint16_t* src, uint8_t* dst, size_t count) {
  // Rounds down to whole blocks: 21 samples give 16 in the vector loop and 5 for the portable
  // tail. With fewer than 8 the loop is skipped, so nothing is read or written past count.
  const size_t blocks = count - count % kBlock;
  for (size_t i = 0; i < blocks; i += kBlock) vst1_u8(dst + i, vshrn_n_u16(vld1q_u16(src + i), 8));
  msbToNv12Portable(src + blocks, dst + blocks, count - blocks);
}

void lsbToNv12Neon(const uint16_t* src, uint8_t* dst, size_t count) {
  const size_t blocks = count - count % kBlock;
  // The narrowing shift keeps the low eight bits of each result, matching the cast in lsbToNv12,
  // so vector and tail samples agree.
  for (size_t i = 0; i < blocks; i += kBlock) vst1_u8(dst + i, vshrn_n_u16(vld1q_u16(src + i), 2));
  lsbToNv12Portable(src + blocks, dst + blocks, count - blocks);
}

void msbToLsbNeon(const uint16_t* src, uint16_t* dst, size_t count) {
  const size_t blocks = count - count % kBlock;
  for (size_t i = 0; i < blocks; i += kBlock) vst1q_u16(dst + i, vshrq_n_u16(vld1q_u16(src + i), 6));
  msbToLsbPortable(src + blocks, dst + blocks, count - blocks);
}

void lsbToMsbNeon(const uint16_t* src, uint16_t* dst, size_t count) {
  const size_t blocks = count - count % kBlock;
  for (size_t i = 0; i < blocks; i += kBlock) vst1q_u16(dst + i, vshlq_n_u16(vld1q_u16(src + i), 6));
  lsbToMsbPortable(src + blocks, dst + blocks, count - blocks);
}

uint64_t frameSampleCount(uint32_t stride, uint32_t scanLine) {
  // 64-bit product: large frames are converted whole instead of wrapping to a
  // shorter run.
  const uint64_t product = static_cast<uint64_t>(stride) * scanLine * 3u;
  // A quarter of the product, rounded down to a multiple of 8: stride 3840 and scanLine 1080 give
  // 12441600 / 32 * 8 = 3110400 samples. A zero argument gives 0.
  return 8u * (product / 32u);
}

}  // namespace p010
}  // namespace tesk
