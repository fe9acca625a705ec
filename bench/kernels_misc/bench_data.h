// Test images for the kernel benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_misc {

// Supplies repeatable noise, where an equal seed and length give equal bytes, and labels a
// benchmark with its image size while turning its iterations into a pixel rate.
inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed = 1) {
  std::vector<uint8_t> bytes(n);
  std::mt19937 rng(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

inline void countPixels(benchmark::State& state, int w, int h) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w) * h);
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

}  // namespace bench_misc
