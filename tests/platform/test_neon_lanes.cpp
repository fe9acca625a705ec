// Lane semantics of the NEON intrinsics the kernels rely on. The same checks
// run natively on AArch64 and through the emulation layer on x86-64, so a
// difference between the two shows up as a failure in one build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "qel_neon.h"

namespace {

// The overloads turn a vector into a std::vector, lane 0 first, which gtest can compare and print
// whole.
std::vector<int32_t> lanes(int32x4_t v) {
  int32_t out[4];
  vst1q_s32(out, v);
  return {out[0], out[1], out[2], out[3]};
}

std::vector<uint32_t> lanes(uint32x4_t v) {
  uint32_t out[4];
  vst1q_u32(out, v);
  return {out[0], out[1], out[2], out[3]};
}

std::vector<float> lanes(float32x4_t v) {
  float out[4];
  vst1q_f32(out, v);
  return {out[0], out[1], out[2], out[3]};
}

float32x4_t quad(float a, float b, float c, float d) {
  const float in[4] = {a, b, c, d};
  return vld1q_f32(in);
}

}  // namespace

TEST(NeonLanes, FusedMultiplyAddRoundsOnce) {
  // The float nearest 2/7 is slightly too large, so the exact product is about 1.0000000447.
  // Fused, the sum 0.5000000447 is rounded once, to the next float above 0.5.
  const float32x4_t r = vfmaq_f32(vdupq_n_f32(-0.5f), vdupq_n_f32(3.5f), vdupq_n_f32(2.0f / 7.0f));
  for (float lane : lanes(r)) EXPECT_EQ(lane, 0.5000000596046448f);
  // The unfused product and sum gives exactly 0.5.
  volatile float product = 3.5f * (2.0f / 7.0f);
  // The volatile variable forces the product to be rounded to float, here to exactly 1, and keeps
  // the compiler from fusing it with the addition. This shows that the inputs really tell the two
  // apart.
  EXPECT_EQ(product + -0.5f, 0.5f);
}

TEST(NeonLanes, FusedMultiplySubtractRoundsOnce) {
  // 0.5 - (-3.5 * 2/7) fused is the negation of the case above plus one.
  const float32x4_t r = vfmsq_f32(vdupq_n_f32(-0.5f), vdupq_n_f32(-3.5f), vdupq_n_f32(2.0f / 7.0f));
  // vfmsq subtracts the product, and the minus sign of -3.5 cancels that, so the exact sum is the
  // one of the multiply-add test.
  for (float lane : lanes(r)) EXPECT_EQ(lane, 0.5000000596046448f);
  // 1 - 2 * 0.25 is exact, so the two-lane form is checked for sign and operand order rather than
  // for rounding.
  const float32x2_t h = vfms_f32(vdup_n_f32(1.0f), vdup_n_f32(2.0f), vdup_n_f32(0.25f));
  EXPECT_EQ(vget_lane_f32(h, 0), 0.5f);
}

TEST(NeonLanes, Division) {
  const auto r = lanes(vdivq_f32(quad(1.0f, -6.0f, 0.0f, 1.0f), quad(3.0f, 2.0f, 4.0f, 0.0f)));
  EXPECT_EQ(r[0], 1.0f / 3.0f);
  EXPECT_EQ(r[1], -3.0f);
  EXPECT_EQ(r[2], 0.0f);
  EXPECT_TRUE(std::isinf(r[3]));
}

// One input and its result under four modes: nearest with ties away from zero, toward minus
// infinity, nearest with ties to even, toward plus infinity. For 2.5 these are 3, 2, 2 and 3.
struct RoundingCase {
  float in;
  int32_t away, down, even, up;
};

TEST(NeonLanes, RoundingConversionsToSigned) {
  // Beyond the int32_t range, so it must saturate, and NaN must give 0. The plain x86 conversion
  // returns INT32_MIN for both, so an emulation has to handle these inputs itself.
  const float big = 3.0e9f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RoundingCase cases[] = {
      {0.5f, 1, 0, 0, 1},       {1.5f, 2, 1, 2, 2},        {2.5f, 3, 2, 2, 3},
      {-0.5f, -1, -1, 0, 0},    {-2.5f, -3, -3, -2, -2},   {-1.2f, -1, -2, -1, -1},
      {7.7f, 8, 7, 8, 8},       {big, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {-big, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},  {nan, 0, 0, 0, 0},
  };
  for (const RoundingCase& c : cases) {
    const float32x4_t v = vdupq_n_f32(c.in);
    SCOPED_TRACE(c.in);
    EXPECT_EQ(lanes(vcvtaq_s32_f32(v))[0], c.away);
    EXPECT_EQ(lanes(vcvtmq_s32_f32(v))[0], c.down);
    EXPECT_EQ(lanes(vcvtnq_s32_f32(v))[0], c.even);
    EXPECT_EQ(lanes(vcvtpq_s32_f32(v))[0], c.up);
    // The two-lane forms are separate intrinsics, so they go through the same table.
    const float32x2_t h = vdup_n_f32(c.in);
    EXPECT_EQ(vget_lane_s32(vcvta_s32_f32(h), 0), c.away);
    EXPECT_EQ(vget_lane_s32(vcvtm_s32_f32(h), 0), c.down);
    EXPECT_EQ(vget_lane_s32(vcvtn_s32_f32(h), 0), c.even);
    EXPECT_EQ(vget_lane_s32(vcvtp_s32_f32(h), 0), c.up);
  }
}

TEST(NeonLanes, RoundingConversionsToUnsignedSaturateAtZero) {
  // -0.7 would round to -1 or 0 and must end at 0 either way; 5e9 exceeds UINT32_MAX. The ties 2.5
  // and 0.5 separate the modes: away gives 3 and 1, even gives 2 and 0.
  const float32x4_t v = quad(-0.7f, 2.5f, 5.0e9f, 0.5f);
  EXPECT_EQ(lanes(vcvtaq_u32_f32(v)), (std::vector<uint32_t>{0, 3, UINT32_MAX, 1}));
  EXPECT_EQ(lanes(vcvtnq_u32_f32(v)), (std::vector<uint32_t>{0, 2, UINT32_MAX, 0}));
  EXPECT_EQ(lanes(vcvtmq_u32_f32(v)), (std::vector<uint32_t>{0, 2, UINT32_MAX, 0}));
  EXPECT_EQ(lanes(vcvtpq_u32_f32(v)), (std::vector<uint32_t>{0, 3, UINT32_MAX, 1}));
}

TEST(NeonLanes, RoundToIntegralTiesAway) {
  EXPECT_EQ(lanes(vrndaq_f32(quad(0.5f, -0.5f, 2.5f, -1.4f))),
            (std::vector<float>{1.0f, -1.0f, 3.0f, -1.0f}));
}

TEST(NeonLanes, FixedPointConversions) {
  // Fraction bits scale by a power of two; conversion to integer truncates.
  const float32x4_t v = quad(1.5f, -1.75f, 0.999f, 70000.0f);
  // Two fraction bits multiply by 4: 0.999 becomes 3.996 and is cut to 3.
  EXPECT_EQ(lanes(vcvtq_n_s32_f32(v, 2)), (std::vector<int32_t>{6, -7, 3, 280000}));
  // With 16 bits the factor is 65536: 0.999 gives 65470.46, cut to 65470, while 70000 leaves the
  // int32_t range and saturates.
  EXPECT_EQ(lanes(vcvtq_n_s32_f32(v, 16)),
            (std::vector<int32_t>{98304, -114688, 65470, INT32_MAX}));
  // The factor is 2 here; -3.5 has no unsigned value and saturates to 0.
  EXPECT_EQ(lanes(vcvtq_n_u32_f32(v, 1)), (std::vector<uint32_t>{3, 0, 1, 140000}));
  // The opposite direction divides by the same power of two: -3 / 2 and 5 / 4.
  EXPECT_EQ(lanes(vcvtq_n_f32_s32(vdupq_n_s32(-3), 1))[0], -1.5f);
  EXPECT_EQ(lanes(vcvtq_n_f32_u32(vdupq_n_u32(5), 2))[0], 1.25f);
  EXPECT_EQ(vget_lane_s32(vcvt_n_s32_f32(vdup_n_f32(2.25f), 2), 0), 9);
  EXPECT_EQ(vget_lane_f32(vcvt_n_f32_s32(vdup_n_s32(9), 2), 0), 2.25f);
}

TEST(NeonLanes, TableLookupOutOfRangeIndices) {
  uint8_t table[16];
  // The entries 100 to 115 differ from both 0 and the fallback 7, so a result tells where it came
  // from.
  for (int i = 0; i < 16; ++i) table[i] = static_cast<uint8_t>(100 + i);
  const uint8x16_t t = vld1q_u8(table);
  const uint8x16_t fallback = vdupq_n_u8(7);
  // All byte values are tried because the x86 byte shuffle looks at just the low four bits of an
  // index below 128: index 16 would read entry 0 there unless the emulation corrects it.
  for (int index = 0; index < 256; ++index) {
    const uint8x16_t idx = vdupq_n_u8(static_cast<uint8_t>(index));
    const uint8_t looked = vgetq_lane_u8(vqtbl1q_u8(t, idx), 0);
    const uint8_t extended = vgetq_lane_u8(vqtbx1q_u8(fallback, t, idx), 5);
    SCOPED_TRACE(index);
    EXPECT_EQ(looked, index < 16 ? table[index] : 0);
    EXPECT_EQ(extended, index < 16 ? table[index] : 7);
  }
}

TEST(NeonLanes, SaturatingAddAndRoundingNarrow) {
  EXPECT_EQ(vgetq_lane_u8(vqaddq_u8(vdupq_n_u8(255), vdupq_n_u8(1)), 0), 255);
  // 200 + 55 reaches 255 without clamping and 200 + 54 stays below it, so the limit is tested from
  // both sides.
  EXPECT_EQ(vgetq_lane_u8(vqaddq_u8(vdupq_n_u8(200), vdupq_n_u8(55)), 3), 255);
  EXPECT_EQ(vgetq_lane_u8(vqaddq_u8(vdupq_n_u8(200), vdupq_n_u8(54)), 3), 254);

  // (v + 64) >> 7, narrowed: 63 -> 0, 64 -> 1, 191 -> 1, 192 -> 2, 65535 -> 0 (wraps to 512).
  const uint16_t in[8] = {63, 64, 191, 192, 32640, 32704, 65535, 127};
  const uint8x8_t lo = vrshrn_n_u16(vld1q_u16(in), 7);
  uint8_t out[16];
  vst1_u8(out, lo);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], 2);
  // 32640 + 64 = 32704, and shifted by 7 that is 255, the largest result that still fits in a
  // byte.
  EXPECT_EQ(out[4], 255);
  EXPECT_EQ(out[5], 0);  // 32704 + 64 = 32768 -> 256, truncated to 8 bits
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[7], 1);

  // The high form keeps its first argument as the lower eight bytes and puts the narrowed lanes
  // above them, so lane 3 of the input is found at 8 + 3.
  const uint8x16_t both = vrshrn_high_n_u16(vdup_n_u8(9), vld1q_u16(in), 7);
  vst1q_u8(out, both);
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(out[7], 9);
  EXPECT_EQ(out[8 + 3], 2);
  EXPECT_EQ(out[8 + 7], 1);
}

TEST(NeonLanes, InterleavedLoadStoreRoundTrips) {
  uint8_t rgb[48], rgba[64], back3[48], back4[64];
  // Neither pattern repeats a value within its buffer, so a byte that lands in the wrong place is
  // noticed.
  for (int i = 0; i < 48; ++i) rgb[i] = static_cast<uint8_t>(i * 5 + 1);
  for (int i = 0; i < 64; ++i) rgba[i] = static_cast<uint8_t>(i * 3 + 2);

  const uint8x16x3_t p3 = vld3q_u8(rgb);
  // Lane k of val[c] must hold byte 3 * k + c: 3 * 1 + 0 = 3 and 3 * 15 + 2 = 47. The round trip
  // alone would miss a load and a store that swap channels in the same way.
  EXPECT_EQ(vgetq_lane_u8(p3.val[0], 1), rgb[3]);
  EXPECT_EQ(vgetq_lane_u8(p3.val[2], 15), rgb[47]);
  vst3q_u8(back3, p3);
  EXPECT_EQ(std::vector<uint8_t>(back3, back3 + 48), std::vector<uint8_t>(rgb, rgb + 48));

  const uint8x16x4_t p4 = vld4q_u8(rgba);
  // With four channels the byte is 4 * k + c, so 4 * 2 + 1 = 9.
  EXPECT_EQ(vgetq_lane_u8(p4.val[1], 2), rgba[9]);
  EXPECT_EQ(vgetq_lane_u8(p4.val[3], 15), rgba[63]);
  vst4q_u8(back4, p4);
  EXPECT_EQ(std::vector<uint8_t>(back4, back4 + 64), std::vector<uint8_t>(rgba, rgba + 64));
}
