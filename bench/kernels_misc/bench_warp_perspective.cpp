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

// A warp of a kSrc square onto a kDst square.
struct WarpCase {
  int src, dst;
  float transform[9];
};

// A similarity transform like the face alignment's (rotation, scale, shift),
// and the alignment's own for a face rolled 30 degrees: its 1392-pixel crop
// onto the 1536-pixel canvas.
constexpr WarpCase kCases[] = {
    {1024, 1536, {1.2f, -0.35f, 180.0f, 0.35f, 1.2f, 40.0f, 0.0f, 0.0f, 1.0f}},
    {1392, 1536, {0.862212f, -0.490549f, 511.744f, 0.490549f, 0.862212f, -192.229f, 0, 0, 1}},
};

void BM_WarpPerspective(benchmark::State& state) {
  const WarpCase& c = kCases[state.range(0)];
  const auto src = bench_misc::randomBytes(static_cast<size_t>(c.src) * c.src * 3);
  std::vector<uint8_t> dst(static_cast<size_t>(c.dst) * c.dst * 3);
  const uint8_t border[3] = {0, 0, 0};
  for (auto _ : state) {
    const int status = qel::cpp::imgproc::warpPerspective_v00(
        src.data(), c.transform, dst.data(), c.src, c.src, c.dst, c.dst, 0, 0, border);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, c.dst, c.dst);
}
BENCHMARK(BM_WarpPerspective)->Arg(0)->Arg(1);

#if defined(VREL_BENCH_HAVE_OPENCV)
void BM_OpenCvWarpPerspective(benchmark::State& state) {
  const WarpCase& c = kCases[state.range(0)];
  auto bytes = bench_misc::randomBytes(static_cast<size_t>(c.src) * c.src * 3);
  const cv::Mat src(c.src, c.src, CV_8UC3, bytes.data());
  const cv::Mat m(3, 3, CV_32F, const_cast<float*>(c.transform));
  cv::Mat dst(c.dst, c.dst, CV_8UC3);
  for (auto _ : state) {
    cv::warpPerspective(src, dst, m, cv::Size(c.dst, c.dst), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar::all(0));
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, c.dst, c.dst);
}
BENCHMARK(BM_OpenCvWarpPerspective)->Arg(0)->Arg(1);
#endif

}  // namespace
