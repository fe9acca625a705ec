// Entry of the kernel benchmarks: OpenCV runs on one thread, like the kernels.
#include <benchmark/benchmark.h>

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

int main(int argc, char** argv) {
#if defined(VREL_BENCH_HAVE_OPENCV)
  cv::setNumThreads(1);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
