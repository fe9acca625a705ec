// Alpha fusion: the scalar-alpha blend against cv::addWeighted and the mask
// blend against cv::blendLinear (per-pixel float weights).
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "qel/neon/imgproc/alphaFusion.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Times two ways of blending a pair of 1024 x 1024 images with four bytes per pixel: one weight
// for the whole image, and one weight per pixel. Each has an OpenCV counterpart when the build
// includes that library. All of them draw their images from seeds 1 and 2, so they blend the same
// bytes, and prepare everything before the timed loop. Results are reported as pixels per second.
constexpr int kW = 1024, kH = 1024;

void BM_AlphaFusionScalar(benchmark::State& state) {
  const auto a = bench_misc::randomBytes(static_cast<size_t>(kW) * kH * 4, 1);
  const auto b = bench_misc::randomBytes(a.size(), 2);
  std::vector<uint8_t> dst(a.size());
  for (auto _ : state) {
    // The width is given in bytes here, 1024 * 4 = 4096, while the mask blend passes 1024 pixels.
    const int status = qel::neon::imgproc::alphaFusion_v01<unsigned char, unsigned char, float, 0>(
        a.data(), b.data(), 0.6f, dst.data(), kW * 4, kH, 0, 0, 0);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kW, kH);
}
BENCHMARK(BM_AlphaFusionScalar);

void BM_AlphaFusionMask(benchmark::State& state) {
  const auto a = bench_misc::randomBytes(static_cast<size_t>(kW) * kH * 4, 1);
  const auto b = bench_misc::randomBytes(a.size(), 2);
  // One mask byte per pixel, a quarter of the size of an image.
  const auto mask = bench_misc::randomBytes(static_cast<size_t>(kW) * kH, 3);
  std::vector<uint8_t> dst(a.size());
  for (auto _ : state) {
    const int status = qel::neon::imgproc::alphaFusion_v01<unsigned char, unsigned char, 4, 1,
                                                           unsigned char, 0>(
        a.data(), b.data(), mask.data(), dst.data(), kW, kH, 0, 0, 0, 0);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kW, kH);
}
BENCHMARK(BM_AlphaFusionMask);

#if defined(VREL_BENCH_HAVE_OPENCV)
void BM_OpenCvAddWeighted(benchmark::State& state) {
  auto a = bench_misc::randomBytes(static_cast<size_t>(kW) * kH * 4, 1);
  auto b = bench_misc::randomBytes(a.size(), 2);
  // These headers wrap the vectors without copying, so the vectors must outlive them.
  const cv::Mat ma(kH, kW, CV_8UC4, a.data()), mb(kH, kW, CV_8UC4, b.data());
  // Already has the result's size and type, so the timed call need not allocate it.
  cv::Mat dst(kH, kW, CV_8UC4);
  for (auto _ : state) {
    // The weights add up to 1, matching the 0.6f of the scalar blend: 200 and 100 give 160.
    cv::addWeighted(ma, 0.6, mb, 0.4, 0.0, dst);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kW, kH);
}
BENCHMARK(BM_OpenCvAddWeighted);

void BM_OpenCvBlendLinear(benchmark::State& state) {
  auto a = bench_misc::randomBytes(static_cast<size_t>(kW) * kH * 4, 1);
  auto b = bench_misc::randomBytes(a.size(), 2);
  const cv::Mat ma(kH, kW, CV_8UC4, a.data()), mb(kH, kW, CV_8UC4, b.data());
  cv::Mat w1(kH, kW, CV_32FC1);
  cv::randu(w1, 0.0f, 1.0f);
  // The complement, so the two weights of a pixel sum to 1: 0.25 pairs with 0.75.
  const cv::Mat w2 = 1.0f - w1;
  cv::Mat dst(kH, kW, CV_8UC4);
  for (auto _ : state) {
    cv::blendLinear(ma, mb, w1, w2, dst);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kW, kH);
}
BENCHMARK(BM_OpenCvBlendLinear);
#endif

}  // namespace
