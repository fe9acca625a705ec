#include "features/faceseg/OutputDequant.h"

#include <cstdint>

#include "qel_neon.h"

namespace {

constexpr int kTableEntries = 256;
constexpr int kBytesPerBlock = 16;
// Entries one table lookup instruction reaches: four registers of sixteen.
constexpr int kLookupEntries = 64;
constexpr int kLookups = kTableEntries / kLookupEntries;

// The whole table in registers, as the four 64-entry quarters the lookups
// take.
struct DequantTable {
  uint8x16x4_t quarter[kLookups];
};

// Table entries first .. first + 3, computed four values per step.
uint32x4_t entriesOfFour(uint32x4_t values, float32x4_t scale, float32x4_t zeroPoint) {
  float32x4_t t = vmulq_f32(vsubq_f32(vcvtq_f32_u32(values), zeroPoint), scale);
  t = vmaxq_f32(vminq_f32(t, vdupq_n_f32(255.0f)), vdupq_n_f32(0.0f));
  return vcvtq_u32_f32(t);  // truncates toward zero
}

// Sixteen table entries from `first` on, narrowed to bytes.
uint8x16_t entriesOfSixteen(uint32_t first, float32x4_t scale, float32x4_t zeroPoint) {
  static const uint32_t kSteps[4] = {0, 1, 2, 3};
  const uint32x4_t four = vdupq_n_u32(4);
  uint32x4_t values = vaddq_u32(vld1q_u32(kSteps), vdupq_n_u32(first));
  const uint32x4_t e0 = entriesOfFour(values, scale, zeroPoint);
  values = vaddq_u32(values, four);
  const uint32x4_t e1 = entriesOfFour(values, scale, zeroPoint);
  values = vaddq_u32(values, four);
  const uint32x4_t e2 = entriesOfFour(values, scale, zeroPoint);
  values = vaddq_u32(values, four);
  const uint32x4_t e3 = entriesOfFour(values, scale, zeroPoint);
  const uint16x8_t low = vcombine_u16(vmovn_u32(e0), vmovn_u32(e1));
  const uint16x8_t high = vcombine_u16(vmovn_u32(e2), vmovn_u32(e3));
  return vcombine_u8(vmovn_u16(low), vmovn_u16(high));
}

DequantTable buildTable(float scale, float zeroPoint) {
  const float32x4_t vScale = vdupq_n_f32(scale);
  const float32x4_t vZeroPoint = vdupq_n_f32(zeroPoint);
  DequantTable table;
  for (int q = 0; q < kLookups; ++q) {
    for (int r = 0; r < 4; ++r) {
      const uint32_t first = static_cast<uint32_t>(q * kLookupEntries + r * kBytesPerBlock);
      table.quarter[q].val[r] = entriesOfSixteen(first, vScale, vZeroPoint);
    }
  }
  return table;
}

// Sixteen bytes through the table: each quarter's lookup gives 0 for an
// index outside its 64 entries, so the four results have one non-zero
// source per lane and or together into the mapped bytes.
uint8x16_t mapBlock(const DequantTable& table, uint8x16_t index) {
  const uint8x16_t step = vdupq_n_u8(kLookupEntries);
  uint8x16_t mapped = vqtbl4q_u8(table.quarter[0], index);
  for (int q = 1; q < kLookups; ++q) {
    index = vsubq_u8(index, step);
    mapped = vorrq_u8(mapped, vqtbl4q_u8(table.quarter[q], index));
  }
  return mapped;
}

}  // namespace

void outputDequant(unsigned char* dst, unsigned char* src, int count, float scale,
                   float zeroPoint) {
  const DequantTable table = buildTable(scale, zeroPoint);
  int i = 0;
  for (; i + kBytesPerBlock <= count; i += kBytesPerBlock) {
    vst1q_u8(dst + i, mapBlock(table, vld1q_u8(src + i)));
  }
  if (i >= count) return;
  // The tail, one byte at a time through the same table.
  uint8_t bytes[kTableEntries];
  for (int q = 0; q < kLookups; ++q) {
    for (int r = 0; r < 4; ++r) {
      vst1q_u8(bytes + q * kLookupEntries + r * kBytesPerBlock, table.quarter[q].val[r]);
    }
  }
  for (; i < count; ++i) dst[i] = bytes[src[i]];
}
