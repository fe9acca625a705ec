// Rotation: the front for each mode and channel count against cv::rotate
// (cv::flip for the half turn).
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "qel/neon/imgproc/rotate.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

namespace {

// Times byte-image rotation at one frame size for 1, 3 and 4 channels, through the library and,
// where the build has it, through OpenCV. Both templates fill their buffers before the loop, so
// allocation and random data stay out of the timing. Modes 1, 2 and 3 are registered in the same
// order as the library's half, clockwise and counter-clockwise turns, so the two result lists pair
// up.
constexpr int kW = 1920, kH = 1080;

template <qel::RotateMode M, int kChannels>
void BM_Rotate(benchmark::State& state) {
  const auto src = bench_misc::randomBytes(static_cast<size_t>(kW) * kH * kChannels);
  // A quarter turn swaps the sides but keeps the byte count: 1920 * 1080 * 3 and 1080 * 1920 * 3
  // are both 6220800, so one size fits each mode.
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    const int status = qel::neon::imgproc::rotate_v00<unsigned char, M, kChannels, 1>(
        src.data(), dst.data(), kW, kH, 0, 0);
    benchmark::DoNotOptimize(status);
    // Makes the compiler assume the pixels are read, so the stores cannot be dropped.
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kW, kH);
}

BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_180, 1);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_90_CW, 1);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_90_CCW, 1);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_180, 3);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_90_CW, 3);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_90_CCW, 3);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_180, 4);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_90_CW, 4);
BENCHMARK_TEMPLATE(BM_Rotate, qel::RotateMode::ROTATE_90_CCW, 4);

#if defined(VREL_BENCH_HAVE_OPENCV)
// mode: 1 half turn, 2 clockwise, 3 counter-clockwise.
template <int kMode, int kChannels>
void BM_OpenCvRotate(benchmark::State& state) {
  auto bytes = bench_misc::randomBytes(static_cast<size_t>(kW) * kH * kChannels);
  // Wraps the bytes without copying, so the vector must outlive this header.
  const cv::Mat src(kH, kW, CV_8UC(kChannels), bytes.data());
  // Already shaped as the result (1080 wide, 1920 high for quarter turns), so OpenCV reuses it
  // instead of allocating inside the loop.
  cv::Mat dst(kMode == 1 ? kH : kW, kMode == 1 ? kW : kH, CV_8UC(kChannels));
  for (auto _ : state) {
    if (kMode == 1) {
      // A negative flip code mirrors both axes, which equals a half turn.
      cv::flip(src, dst, -1);
    } else {
      cv::rotate(src, dst, kMode == 2 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    }
    benchmark::ClobberMemory();
  }
  bench_misc::countPixels(state, kW, kH);
}

BENCHMARK_TEMPLATE(BM_OpenCvRotate, 1, 1);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 2, 1);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 3, 1);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 1, 3);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 2, 3);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 3, 3);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 1, 4);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 2, 4);
BENCHMARK_TEMPLATE(BM_OpenCvRotate, 3, 4);
#endif

}  // namespace
