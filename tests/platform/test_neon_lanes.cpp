// Lane semantics of the NEON intrinsics the kernels rely on; the same checks
// run natively on AArch64 and through the emulation layer on x86-64.
#include <gtest/gtest.h>

#include <cstdint>

#include "qel_neon.h"

TEST(NeonLanes, FusedMultiplyAddRoundsOnce) {
  float32x4_t acc = vdupq_n_f32(-0.5f);
  float32x4_t a = vdupq_n_f32(3.5f);
  float32x4_t b = vdupq_n_f32(2.0f / 7.0f);
  float32x4_t r = vfmaq_f32(acc, a, b);
  EXPECT_EQ(vgetq_lane_f32(r, 0), 0.5000000596046448f);
}
