// Box filters: the three-channel 3 x 3, 5 x 5 and 9 x 9 filters and the
// one-channel filter (its fast bodies and the direct generic body) against
// cv::blur with the reflect-101 border.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "qel/core/dispatch_control.h"
#include "qel/extension/neon/boxFilter.h"
#include "qel/neon/imgproc/boxFilter.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Times box filters on random images, 1024 pixels square for three channels and 256 for one,
// against OpenCV's blur with the same border rule. The three-channel window is a template argument
// and the one-channel radius a run-time argument, so the two are registered differently. Image
// sizes match between the counterparts, which makes their pixel rates comparable.
constexpr int kRgbSide = 1024;
constexpr int kGraySide = 256;

template <int K>
void BM_BoxFilterRgb(benchmark::State& state) {
  const auto src = bench_misc::randomBytes(static_cast<size_t>(kRgbSide) * kRgbSide * 3);
  std::vector<uint8_t> dst(src.size());
  // Built once outside the loop, so only its calls are timed.
  const qel::neon::imgproc::internal_boxFilter_v01::BoxFilter<unsigned char, 3, 1, K,
                                                              qel::BorderType::REFLECT_101, true>
      filter;
  for (auto _ : state) {
    // Both strides are in bytes: 1024 * 3 = 3072 for a packed row.
    filter(src.data(), dst.data(), kRgbSide, kRgbSide, kRgbSide * 3, kRgbSide * 3, nullptr);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kRgbSide, kRgbSide);
}
BENCHMARK_TEMPLATE(BM_BoxFilterRgb, 3);
BENCHMARK_TEMPLATE(BM_BoxFilterRgb, 5);
BENCHMARK_TEMPLATE(BM_BoxFilterRgb, 9);

// range(0): radius; range(1): 1 forces the direct generic body.
void BM_BoxFilterGray(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0));
  const auto src = bench_misc::randomBytes(static_cast<size_t>(kGraySide) * kGraySide);
  std::vector<uint8_t> dst(src.size());
  // Has to stay alive across the whole loop, since the choice of body is scoped to this object.
  const qel::core::ScopedGenericBodies generic(state.range(1) != 0);
  for (auto _ : state) {
    const int status =
        qel_extension::neon::boxFilter_v00<unsigned char, qel::BorderType::REFLECT_101, true>(
            src.data(), dst.data(), kGraySide, kGraySide, 0, 0, radius, 0);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kGraySide, kGraySide);
}
// Four radii times two body choices make eight runs. A radius r covers a window of 2r + 1, so 1,
// 2, 7 and 30 mean sides 3, 5, 15 and 61.
BENCHMARK(BM_BoxFilterGray)->ArgsProduct({{1, 2, 7, 30}, {0, 1}});

#if defined(VREL_BENCH_HAVE_OPENCV)
// range(0): window side; range(1): channels.
void BM_OpenCvBlur(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  // Picks the side used by the matching filter above, so both process equally many pixels.
  const int side = channels == 3 ? kRgbSide : kGraySide;
  auto bytes = bench_misc::randomBytes(static_cast<size_t>(side) * side * channels);
  const cv::Mat src(side, side, CV_8UC(channels), bytes.data());
  cv::Mat dst(side, side, CV_8UC(channels));
  for (auto _ : state) {
    // The anchor (-1, -1) selects the window's centre.
    cv::blur(src, dst, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, side, side);
}
// Pairs of window side and channels: three for the three-channel filter, then the sides that equal
// the radii of the one-channel runs.
BENCHMARK(BM_OpenCvBlur)->Args({3, 3})->Args({5, 3})->Args({9, 3})->Args({3, 1})->Args({5, 1})
    ->Args({15, 1})->Args({61, 1});
#endif

}  // namespace
