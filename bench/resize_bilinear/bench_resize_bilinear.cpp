// Bilinear resize timings: this library's front, the same front with the
// generic bodies forced, OpenCV's cv::resize (INTER_LINEAR, one thread) and
// libyuv's ARGBScale / ScalePlane (kFilterBilinear) on the same cases. After
// the runs a table gives each time as a ratio against OpenCV's time measured
// in the same run, and this library's time against its generic bodies'.
#include "bilinear_bench_cases.h"
#include "bench/host_program.h"

int main(int argc, char** argv) {
  using namespace bilinear_bench;
  constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv, Impl::kLibyuv};
  return bench_host::hostMain(argc, argv, kCases, kImpls, implName, implAvailable, useOneThread,
                              runOnce, benchmark::kMillisecond);
}
