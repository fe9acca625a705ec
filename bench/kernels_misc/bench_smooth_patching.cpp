// Smooth patching as the pipeline uses it: a 1024 x 1024 face with a border
// of 41 pixels into a 1536 x 1536 canvas (three channels), and a four-channel
// patch with a 5 % border. OpenCV has no counterpart.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "qel/cpp/imgproc/smoothPatching.h"

namespace {

template <int kChannels>
void BM_SmoothPatching(benchmark::State& state) {
  const int patch = 1024, canvas = 1536;
  const int border = kChannels == 3 ? 41 : patch / 20;
  const auto src = bench_misc::randomBytes(static_cast<size_t>(patch) * patch * kChannels, 1);
  auto dst = bench_misc::randomBytes(static_cast<size_t>(canvas) * canvas * kChannels, 2);
  for (auto _ : state) {
    const int status = qel::cpp::imgproc::smoothPatching_v01<
        unsigned char, unsigned char, kChannels, 1, false, qel::SmoothPatchingMode::FEATHER, 8, 8>(
        src.data(), dst.data(), patch, patch, canvas, canvas, 0, 0, 256, 256, border);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, patch, patch);
}
BENCHMARK_TEMPLATE(BM_SmoothPatching, 3);
BENCHMARK_TEMPLATE(BM_SmoothPatching, 4);

}  // namespace
