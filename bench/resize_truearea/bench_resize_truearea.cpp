// Three-channel true-area resize timings: this library's area front, the same
// front with the generic bodies forced, and OpenCV's cv::resize (INTER_AREA,
// one thread) on the same cases. After the runs a table gives each time as a
// ratio against OpenCV's time measured in the same run, and this library's
// time against its generic body's.
#include "truearea_bench_cases.h"
#include "bench/host_program.h"

int main(int argc, char** argv) {
  using namespace truearea_bench;
  constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv};
  return bench_host::hostMain(argc, argv, kCases, kImpls, implName, implAvailable, useOneThread,
                              runOnce, benchmark::kMillisecond);
}
