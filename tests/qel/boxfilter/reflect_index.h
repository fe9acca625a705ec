// The reference filters' reflect-101 index: mirrored about the first and the
// last pixel, applied until the index is inside.
#pragma once

namespace box_test {

inline int reflect(int i, int n) {
  if (n == 1) return 0;
  while (i < 0 || i >= n) i = i < 0 ? -i : 2 * n - 2 - i;
  return i;
}

}  // namespace box_test
