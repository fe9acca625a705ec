// Byte contents for test buffers: a guard value for the bytes a kernel must
// not write and the check that they still hold it, pseudo-random noise and a
// counting pattern.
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

// Whether every byte of a strided buffer outside its payload (the first
// rowBytes bytes of each of `rows` rows at `stride`) still holds `guard`.
inline bool guardsIntact(const std::vector<uint8_t>& bytes, int rowBytes, int rows, int stride,
                         uint8_t guard) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const size_t r = i / stride, x = i % stride;
    const bool payload = r < static_cast<size_t>(rows) && x < static_cast<size_t>(rowBytes);
    if (!payload && bytes[i] != guard) return false;
  }
  return true;
}

// Bytes 0, 7, 14, ... offset by `seed`, wrapping at 256.
inline std::vector<unsigned char> patternBytes(size_t count, unsigned seed = 0) {
  std::vector<unsigned char> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 7u + seed);
  return bytes;
}

}  // namespace vrel_test
