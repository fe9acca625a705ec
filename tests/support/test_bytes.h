// Byte contents for test buffers: a guard value for the bytes a kernel must
// not write and the check that they still hold it, the seeded generator with
// its noise, and a counting pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrel_test {

// Fill of the bytes around and between the pixels a call may write.
constexpr uint8_t kGuard = 0xCD;

// The one seeded generator of the tests: xorshift32, deterministic on every
// architecture (no library distribution involved).
class Xorshift {
 public:
  explicit Xorshift(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A byte from the high bits, which mix best.
  uint8_t nextByte() { return static_cast<uint8_t>(next() >> 24); }

 private:
  uint32_t state_;
};

// n pseudo-random bytes, the same for the same seed on every build.
inline std::vector<uint8_t> noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  Xorshift rng(seed);
  for (auto& b : v) b = rng.nextByte();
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
