// Byte contents for test buffers: a guard value for the bytes a kernel must
// not write, pseudo-random noise and a counting pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrel_test {

// Fill of the bytes around and between the pixels a call may write.
constexpr uint8_t kGuard = 0xCD;

// n pseudo-random bytes, the same for the same seed on every build.
inline std::vector<uint8_t> noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  uint32_t s = seed * 747796405u + 2891336453u;
  for (auto& b : v) {
    s = s * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(s >> 24);
  }
  return v;
}

// Bytes 0, 7, 14, ... offset by `seed`, wrapping at 256.
inline std::vector<unsigned char> patternBytes(size_t count, unsigned seed = 0) {
  std::vector<unsigned char> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 7u + seed);
  return bytes;
}

}  // namespace vrel_test
