// Reading a fuzzer's input as call parameters: small integers in a range,
// choices among a few values, flags and a seed for image contents. Past the
// end of the input every read gives its range's low end, so any input is a
// complete description of one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace vrel_fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // A value in [lo, hi] from one or two bytes.
  int range(int lo, int hi) {
    const uint32_t span = static_cast<uint32_t>(hi - lo) + 1;
    uint32_t raw = byte();
    if (span > 256) raw = raw << 8 | byte();
    return lo + static_cast<int>(raw % span);
  }

  bool flag() { return (byte() & 1) != 0; }

  // One of a short list.
  template <typename T>
  T choose(std::initializer_list<T> values) {
    const int i = range(0, static_cast<int>(values.size()) - 1);
    return values.begin()[i];
  }

  // Four bytes as a seed of the content generator.
  uint32_t seed() {
    uint32_t s = 0;
    for (int i = 0; i < 4; ++i) s = s << 8 | byte();
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Stops the run with a message: libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char* what, int status) {
  std::fprintf(stderr, "fuzz check failed: %s (status %d)\n", what, status);
  std::abort();
}

inline void check(bool condition, const char* what, int status = 0) {
  if (!condition) fail(what, status);
}

}  // namespace vrel_fuzz
