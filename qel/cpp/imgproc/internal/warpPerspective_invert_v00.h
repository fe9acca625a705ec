// Inversion of the 3 x 3 transform of the perspective warp, in single
// precision with a fixed order of fused steps: each adjugate entry is
// fma(a, b, -(c * d)) (the negative product rounded on its own), the
// determinant fma(c20, M2, fma(c10, M1, M0 * c00)), guarded against values
// below 2^-23 in magnitude, and each inverse element the rounded product of
// 1 / det with its adjugate entry.
#pragma once

#include <cmath>

namespace qel::cpp::imgproc::internal_warpPerspective_v00 {

inline float crossTerm(float a, float b, float c, float d) { return std::fmaf(a, b, -(c * d)); }

// `m` and `inv` are row-major 3 x 3 matrices.
inline void invertTransform(const float* m, float* inv) {
  float adj[9];
  adj[0] = crossTerm(m[4], m[8], m[5], m[7]);
  adj[1] = crossTerm(m[2], m[7], m[1], m[8]);
  adj[2] = crossTerm(m[1], m[5], m[2], m[4]);
  adj[3] = crossTerm(m[5], m[6], m[3], m[8]);
  adj[4] = crossTerm(m[0], m[8], m[2], m[6]);
  adj[5] = crossTerm(m[2], m[3], m[0], m[5]);
  adj[6] = crossTerm(m[3], m[7], m[4], m[6]);
  adj[7] = crossTerm(m[1], m[6], m[0], m[7]);
  adj[8] = crossTerm(m[0], m[4], m[1], m[3]);
  constexpr float kTiny = 1.0f / 8388608.0f;  // 2^-23
  float det = std::fmaf(adj[6], m[2], std::fmaf(adj[3], m[1], m[0] * adj[0]));
  if (std::fabs(det) < kTiny) det = det + kTiny;
  const float scale = 1.0f / det;
  for (int i = 0; i < 9; ++i) inv[i] = scale * adj[i];
}

}  // namespace qel::cpp::imgproc::internal_warpPerspective_v00
