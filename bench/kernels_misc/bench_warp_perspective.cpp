// Perspective warp of a three-channel image against cv::warpPerspective with
// bilinear sampling and a constant black border.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "qel/cpp/imgproc/warpPerspective.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSrc = 1024, kDst = 1536;
// A similarity transform like the face alignment's: rotation, scale, shift.
const float kTransform[9] = {1.2f, -0.35f, 180.0f, 0.35f, 1.2f, 40.0f, 0.0f, 0.0f, 1.0f};

void BM_WarpPerspective(benchmark::State& state) {
  const auto src = bench_misc::randomBytes(static_cast<size_t>(kSrc) * kSrc * 3);
  std::vector<uint8_t> dst(static_cast<size_t>(kDst) * kDst * 3);
  const uint8_t border[3] = {0, 0, 0};
  for (auto _ : state) {
    const int status = qel::cpp::imgproc::warpPerspective_v00(
        src.data(), kTransform, dst.data(), kSrc, kSrc, kDst, kDst, 0, 0, border);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kDst, kDst);
}
BENCHMARK(BM_WarpPerspective);

#if defined(VREL_BENCH_HAVE_OPENCV)
void BM_OpenCvWarpPerspective(benchmark::State& state) {
  auto bytes = bench_misc::randomBytes(static_cast<size_t>(kSrc) * kSrc * 3);
  const cv::Mat src(kSrc, kSrc, CV_8UC3, bytes.data());
  const cv::Mat m(3, 3, CV_32F, const_cast<float*>(kTransform));
  cv::Mat dst(kDst, kDst, CV_8UC3);
  for (auto _ : state) {
    cv::warpPerspective(src, dst, m, cv::Size(kDst, kDst), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar::all(0));
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kDst, kDst);
}
BENCHMARK(BM_OpenCvWarpPerspective);
#endif

}  // namespace
