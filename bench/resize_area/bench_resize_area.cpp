// Three-channel area resize: this library's front against OpenCV's
// cv::resize with INTER_AREA, single-threaded, over the size pairs that reach
// each of the chooser's engines; then the cases of area_bench_cases.h (front
// cases and the area-coefficient engine per window size N), each through
// this library, the same with the generic bodies forced, and OpenCV, with the
// table of their ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "area_bench_cases.h"
#include "bench/host_program.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/resize.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

struct Sizes {
  int srcW, srcH, dstW, dstH;
};

// One pair per engine: averaging, two-thirds, true area (windowed and generic
// dispatch), nearest, area coefficients, portable area.
const Sizes kSizes[] = {
    {1920, 1080, 960, 540}, {1536, 1536, 1024, 1024}, {1024, 1024, 700, 700}, {1024, 1024, 40, 40},
    {256, 256, 512, 512},   {640, 480, 1000, 700},    {20, 1000, 400, 500},
};

std::vector<uint8_t> randomPixels(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
  std::mt19937 rng(1);
  for (uint8_t& p : pixels) p = static_cast<uint8_t>(rng());
  return pixels;
}

void setLabel(benchmark::State& state, const Sizes& s) {
  state.SetLabel(std::to_string(s.srcW) + "x" + std::to_string(s.srcH) + "->" +
                 std::to_string(s.dstW) + "x" + std::to_string(s.dstH));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.dstW) * s.dstH);
}

void runAreaFront(benchmark::State& state, bool genericBodies) {
  const Sizes& s = kSizes[state.range(0)];
  const std::vector<uint8_t> src = randomPixels(s.srcW, s.srcH);
  std::vector<uint8_t> dst(static_cast<size_t>(s.dstW) * s.dstH * 3);
  qel::core::ScopedGenericBodies generic(genericBodies);
  for (auto _ : state) {
    const int status =
        qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBFormat::RGB,
                                       qel::InterpMode::AREA, float, 0,
                                       qel::NormalizationType::NONE, qel::NormalizationType::NONE>(
            src.data(), dst.data(), s.srcW, s.srcH, s.dstW, s.dstH, 0, 0);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  setLabel(state, s);
}

void BM_AreaFront(benchmark::State& state) { runAreaFront(state, false); }
void BM_AreaFrontGenericBodies(benchmark::State& state) { runAreaFront(state, true); }

constexpr int kSizeCount = static_cast<int>(sizeof(kSizes) / sizeof(kSizes[0]));

BENCHMARK(BM_AreaFront)->DenseRange(0, kSizeCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaFrontGenericBodies)->DenseRange(0, kSizeCount - 1)->Unit(benchmark::kMicrosecond);

#if defined(VREL_BENCH_HAVE_OPENCV)
void BM_OpenCvInterArea(benchmark::State& state) {
  const Sizes& s = kSizes[state.range(0)];
  cv::setNumThreads(1);
  std::vector<uint8_t> pixels = randomPixels(s.srcW, s.srcH);
  const cv::Mat src(s.srcH, s.srcW, CV_8UC3, pixels.data());
  cv::Mat dst(s.dstH, s.dstW, CV_8UC3);
  for (auto _ : state) {
    cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_AREA);
    benchmark::ClobberMemory();
  }
  setLabel(state, s);
}

BENCHMARK(BM_OpenCvInterArea)->DenseRange(0, kSizeCount - 1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  using namespace area_bench;
  constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv};
  return bench_host::hostMain(argc, argv, kCases, kImpls, implName, implAvailable, useOneThread,
                              runOnce, benchmark::kMicrosecond);
}
