// A64 intrinsics missing from the SIMDe release the host build uses, written
// lane by lane to the Arm semantics. Each is defined only when SIMDe does not
// already provide the name, so a newer SIMDe takes precedence.
//
// Conversions to integers saturate to the destination range and give 0 for a
// NaN, as the A64 FCVT* instructions do. Fused steps round once (std::fmaf).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qel_neon_compat {

// The integral value `r` (already rounded) converted with A64 saturation.
inline int32_t saturateToS32(float r) {
  if (std::isnan(r)) return 0;
  if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

inline uint32_t saturateToU32(float r) {
  if (std::isnan(r) || r <= 0.0f) return 0;
  if (r >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(r);
}

// Ties to even without depending on the current rounding mode.
inline float roundTiesEven(float x) {
  if (!std::isfinite(x)) return x;
  const float down = std::floor(x);
  const float diff = x - down;  // exact for |x| < 2^24; larger floats are integral
  if (diff < 0.5f) return down;
  if (diff > 0.5f) return down + 1.0f;
  return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

using RoundFn = float (*)(float);
inline float roundTiesAway(float x) { return std::round(x); }
inline float roundDown(float x) { return std::floor(x); }
inline float roundUp(float x) { return std::ceil(x); }

template <RoundFn kRound>
inline simde_int32x4_t toS32x4(simde_float32x4_t v) {
  float in[4];
  int32_t out[4];
  simde_vst1q_f32(in, v);
  for (int i = 0; i < 4; ++i) out[i] = saturateToS32(kRound(in[i]));
  return simde_vld1q_s32(out);
}

template <RoundFn kRound>
inline simde_uint32x4_t toU32x4(simde_float32x4_t v) {
  float in[4];
  uint32_t out[4];
  simde_vst1q_f32(in, v);
  for (int i = 0; i < 4; ++i) out[i] = saturateToU32(kRound(in[i]));
  return simde_vld1q_u32(out);
}

template <RoundFn kRound>
inline simde_int32x2_t toS32x2(simde_float32x2_t v) {
  float in[2];
  int32_t out[2];
  simde_vst1_f32(in, v);
  for (int i = 0; i < 2; ++i) out[i] = saturateToS32(kRound(in[i]));
  return simde_vld1_s32(out);
}

template <RoundFn kRound>
inline simde_uint32x2_t toU32x2(simde_float32x2_t v) {
  float in[2];
  uint32_t out[2];
  simde_vst1_f32(in, v);
  for (int i = 0; i < 2; ++i) out[i] = saturateToU32(kRound(in[i]));
  return simde_vld1_u32(out);
}

inline float roundTowardZero(float x) { return std::trunc(x); }

// a - b * c with one rounding.
inline simde_float32x4_t fmsq(simde_float32x4_t a, simde_float32x4_t b, simde_float32x4_t c) {
  float va[4], vb[4], vc[4];
  simde_vst1q_f32(va, a);
  simde_vst1q_f32(vb, b);
  simde_vst1q_f32(vc, c);
  for (int i = 0; i < 4; ++i) va[i] = std::fmaf(-vb[i], vc[i], va[i]);
  return simde_vld1q_f32(va);
}

inline simde_float32x2_t fms(simde_float32x2_t a, simde_float32x2_t b, simde_float32x2_t c) {
  float va[2], vb[2], vc[2];
  simde_vst1_f32(va, a);
  simde_vst1_f32(vb, b);
  simde_vst1_f32(vc, c);
  for (int i = 0; i < 2; ++i) va[i] = std::fmaf(-vb[i], vc[i], va[i]);
  return simde_vld1_f32(va);
}

inline simde_float32x4_t divq(simde_float32x4_t a, simde_float32x4_t b) {
  float va[4], vb[4];
  simde_vst1q_f32(va, a);
  simde_vst1q_f32(vb, b);
  for (int i = 0; i < 4; ++i) va[i] = va[i] / vb[i];
  return simde_vld1q_f32(va);
}

inline simde_float32x2_t div(simde_float32x2_t a, simde_float32x2_t b) {
  float va[2], vb[2];
  simde_vst1_f32(va, a);
  simde_vst1_f32(vb, b);
  for (int i = 0; i < 2; ++i) va[i] = va[i] / vb[i];
  return simde_vld1_f32(va);
}

template <RoundFn kRound>
inline simde_float32x4_t roundq(simde_float32x4_t v) {
  float in[4];
  simde_vst1q_f32(in, v);
  for (int i = 0; i < 4; ++i) in[i] = kRound(in[i]);
  return simde_vld1q_f32(in);
}

inline simde_float32x4_t sqrtq(simde_float32x4_t v) {
  float in[4];
  simde_vst1q_f32(in, v);
  for (int i = 0; i < 4; ++i) in[i] = std::sqrt(in[i]);
  return simde_vld1q_f32(in);
}

// Fixed point with `fbits` fraction bits: scaling by a power of two is exact,
// so only the final conversion rounds (toward zero), as FCVTZS/FCVTZU do.
inline simde_int32x4_t fixedS32x4(simde_float32x4_t v, int fbits) {
  return toS32x4<roundTowardZero>(simde_vmulq_n_f32(v, std::ldexp(1.0f, fbits)));
}
inline simde_uint32x4_t fixedU32x4(simde_float32x4_t v, int fbits) {
  return toU32x4<roundTowardZero>(simde_vmulq_n_f32(v, std::ldexp(1.0f, fbits)));
}
inline simde_int32x2_t fixedS32x2(simde_float32x2_t v, int fbits) {
  return toS32x2<roundTowardZero>(simde_vmul_n_f32(v, std::ldexp(1.0f, fbits)));
}

// Integer to float: one rounding of the integer, then an exact power-of-two
// scale, as SCVTF/UCVTF with fraction bits give.
inline simde_float32x4_t fixedToF32(simde_int32x4_t v, int fbits) {
  return simde_vmulq_n_f32(simde_vcvtq_f32_s32(v), std::ldexp(1.0f, -fbits));
}
inline simde_float32x4_t fixedToF32(simde_uint32x4_t v, int fbits) {
  return simde_vmulq_n_f32(simde_vcvtq_f32_u32(v), std::ldexp(1.0f, -fbits));
}
inline simde_float32x2_t fixedToF32(simde_int32x2_t v, int fbits) {
  return simde_vmul_n_f32(simde_vcvt_f32_s32(v), std::ldexp(1.0f, -fbits));
}

}  // namespace qel_neon_compat

// ---- fused multiply-subtract and division ---------------------------------
#if !defined(vfmsq_f32)
#define vfmsq_f32(a, b, c) qel_neon_compat::fmsq((a), (b), (c))
#endif
#if !defined(vfms_f32)
#define vfms_f32(a, b, c) qel_neon_compat::fms((a), (b), (c))
#endif
#if !defined(vdivq_f32)
#define vdivq_f32(a, b) qel_neon_compat::divq((a), (b))
#endif
#if !defined(vdiv_f32)
#define vdiv_f32(a, b) qel_neon_compat::div((a), (b))
#endif
#if !defined(vsqrtq_f32)
#define vsqrtq_f32(a) qel_neon_compat::sqrtq((a))
#endif

// ---- rounding float to integer conversions ---------------------------------
// a: ties away from zero; m: toward minus infinity; n: ties to even;
// p: toward plus infinity.
#if !defined(vcvtaq_s32_f32)
#define vcvtaq_s32_f32(a) qel_neon_compat::toS32x4<qel_neon_compat::roundTiesAway>((a))
#endif
#if !defined(vcvtaq_u32_f32)
#define vcvtaq_u32_f32(a) qel_neon_compat::toU32x4<qel_neon_compat::roundTiesAway>((a))
#endif
#if !defined(vcvta_s32_f32)
#define vcvta_s32_f32(a) qel_neon_compat::toS32x2<qel_neon_compat::roundTiesAway>((a))
#endif
#if !defined(vcvta_u32_f32)
#define vcvta_u32_f32(a) qel_neon_compat::toU32x2<qel_neon_compat::roundTiesAway>((a))
#endif
#if !defined(vcvtmq_s32_f32)
#define vcvtmq_s32_f32(a) qel_neon_compat::toS32x4<qel_neon_compat::roundDown>((a))
#endif
#if !defined(vcvtmq_u32_f32)
#define vcvtmq_u32_f32(a) qel_neon_compat::toU32x4<qel_neon_compat::roundDown>((a))
#endif
#if !defined(vcvtm_s32_f32)
#define vcvtm_s32_f32(a) qel_neon_compat::toS32x2<qel_neon_compat::roundDown>((a))
#endif
#if !defined(vcvtm_u32_f32)
#define vcvtm_u32_f32(a) qel_neon_compat::toU32x2<qel_neon_compat::roundDown>((a))
#endif
#if !defined(vcvtnq_s32_f32)
#define vcvtnq_s32_f32(a) qel_neon_compat::toS32x4<qel_neon_compat::roundTiesEven>((a))
#endif
#if !defined(vcvtnq_u32_f32)
#define vcvtnq_u32_f32(a) qel_neon_compat::toU32x4<qel_neon_compat::roundTiesEven>((a))
#endif
#if !defined(vcvtn_s32_f32)
#define vcvtn_s32_f32(a) qel_neon_compat::toS32x2<qel_neon_compat::roundTiesEven>((a))
#endif
#if !defined(vcvtn_u32_f32)
#define vcvtn_u32_f32(a) qel_neon_compat::toU32x2<qel_neon_compat::roundTiesEven>((a))
#endif
#if !defined(vcvtpq_s32_f32)
#define vcvtpq_s32_f32(a) qel_neon_compat::toS32x4<qel_neon_compat::roundUp>((a))
#endif
#if !defined(vcvtpq_u32_f32)
#define vcvtpq_u32_f32(a) qel_neon_compat::toU32x4<qel_neon_compat::roundUp>((a))
#endif
#if !defined(vcvtp_s32_f32)
#define vcvtp_s32_f32(a) qel_neon_compat::toS32x2<qel_neon_compat::roundUp>((a))
#endif
#if !defined(vcvtp_u32_f32)
#define vcvtp_u32_f32(a) qel_neon_compat::toU32x2<qel_neon_compat::roundUp>((a))
#endif

// ---- rounding float to float -------------------------------------------------
#if !defined(vrndaq_f32)
#define vrndaq_f32(a) qel_neon_compat::roundq<qel_neon_compat::roundTiesAway>((a))
#endif

// ---- fixed-point conversions (fraction bits n, 1..32) -----------------------
#if !defined(vcvtq_n_s32_f32)
#define vcvtq_n_s32_f32(a, n) qel_neon_compat::fixedS32x4((a), (n))
#endif
#if !defined(vcvtq_n_u32_f32)
#define vcvtq_n_u32_f32(a, n) qel_neon_compat::fixedU32x4((a), (n))
#endif
#if !defined(vcvt_n_s32_f32)
#define vcvt_n_s32_f32(a, n) qel_neon_compat::fixedS32x2((a), (n))
#endif
#if !defined(vcvtq_n_f32_s32)
#define vcvtq_n_f32_s32(a, n) qel_neon_compat::fixedToF32((a), (n))
#endif
#if !defined(vcvtq_n_f32_u32)
#define vcvtq_n_f32_u32(a, n) qel_neon_compat::fixedToF32((a), (n))
#endif
#if !defined(vcvt_n_f32_s32)
#define vcvt_n_f32_s32(a, n) qel_neon_compat::fixedToF32((a), (n))
#endif

// ---- narrowing into the high half ----------------------------------------------
#if !defined(vrshrn_high_n_u16)
#define vrshrn_high_n_u16(r, a, n) simde_vcombine_u8((r), simde_vrshrn_n_u16((a), (n)))
#endif
#if !defined(vrshrn_high_n_u32)
#define vrshrn_high_n_u32(r, a, n) simde_vcombine_u16((r), simde_vrshrn_n_u32((a), (n)))
#endif
#if !defined(vrshrn_high_n_s32)
#define vrshrn_high_n_s32(r, a, n) simde_vcombine_s16((r), simde_vrshrn_n_s32((a), (n)))
#endif
#if !defined(vshrn_high_n_u16)
#define vshrn_high_n_u16(r, a, n) simde_vcombine_u8((r), simde_vshrn_n_u16((a), (n)))
#endif
#if !defined(vqrshrn_high_n_u16)
#define vqrshrn_high_n_u16(r, a, n) simde_vcombine_u8((r), simde_vqrshrn_n_u16((a), (n)))
#endif
#if !defined(vqrshrun_high_n_s16)
#define vqrshrun_high_n_s16(r, a, n) simde_vcombine_u8((r), simde_vqrshrun_n_s16((a), (n)))
#endif
#if !defined(vqmovun_high_s16)
#define vqmovun_high_s16(r, a) simde_vcombine_u8((r), simde_vqmovun_s16((a)))
#endif

// ---- three-element structure load into one lane ------------------------------
// LD3 (single structure): bytes p[0], p[1], p[2] into lane `lane` of the three
// registers, the other lanes kept.
namespace qel_neon_compat {
template <int kLane>
inline simde_uint8x16x3_t ld3qLaneU8(const uint8_t* p, simde_uint8x16x3_t v) {
  v.val[0] = simde_vsetq_lane_u8(p[0], v.val[0], kLane);
  v.val[1] = simde_vsetq_lane_u8(p[1], v.val[1], kLane);
  v.val[2] = simde_vsetq_lane_u8(p[2], v.val[2], kLane);
  return v;
}
}  // namespace qel_neon_compat
#if !defined(vld3q_lane_u8)
#define vld3q_lane_u8(p, v, lane) qel_neon_compat::ld3qLaneU8<(lane)>((p), (v))
#endif

// ---- widening shift by the element width -------------------------------------
// A64 SHLL takes a shift of the source element's width too (8 for bytes),
// which SIMDe's vshll_n_u8 refuses under clang's range check; the widened
// lanes shifted by n are the same for every n from 0 to 8.
#undef vshll_n_u8
#define vshll_n_u8(a, n) simde_vshlq_n_u16(simde_vmovl_u8((a)), (n))
