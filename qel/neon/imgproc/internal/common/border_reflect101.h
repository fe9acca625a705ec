// Reflect-101 border index: -i reads i and n-1+i reads n-1-i, the edge sample
// not repeated. The reflection is repeated until the index lies inside (period
// 2n - 2), and every index maps to 0 when n = 1, so any index is safe for any
// size; for indices at most n - 1 outside, one reflection gives the same index.
// The three-channel and the one-channel box filters both use it.
#pragma once

namespace qel::neon::imgproc::internal_common {

inline int reflect101(int i, int n) {
  if (n <= 1) return 0;
  if (i >= 0 && i < n) return i;
  const int period = 2 * n - 2;
  int m = i % period;
  if (m < 0) m += period;
  return m < n ? m : period - m;
}

}  // namespace qel::neon::imgproc::internal_common
