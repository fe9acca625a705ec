// Bilinear resize timings: this library's front, the same front with the
// generic bodies forced, OpenCV's cv::resize (INTER_LINEAR, one thread) and
// libyuv's ARGBScale / ScalePlane (kFilterBilinear) on the same cases. After
// the runs a table gives each time as a ratio against OpenCV's time measured
// in the same run, and this library's time against its generic bodies'.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bilinear_bench_cases.h"

namespace {

using bilinear_bench::Impl;

constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv, Impl::kLibyuv};

std::string benchmarkName(Impl impl, const bilinear_bench::Case& c) {
  return std::string(bilinear_bench::implName(impl)) + "/" + c.name;
}

void runCase(benchmark::State& state, Impl impl, int caseIndex) {
  const bilinear_bench::Case& c = bilinear_bench::kCases[caseIndex];
  bilinear_bench::Buffers buffers(c);
  for (auto _ : state) {
    const int status = bilinear_bench::runOnce(impl, c, buffers);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.dstW) * c.dstH);
}

// Console output as usual, and the mean real time of every run by name.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    std::printf("\nTime in ms and ratio against OpenCV (lower is faster)\n");
    std::printf("%-32s %10s %10s %10s %10s %8s %8s %8s %8s\n", "case", "qel", "generic", "opencv",
                "libyuv", "qel/cv", "gen/cv", "yuv/cv", "qel/gen");
    for (int i = 0; i < bilinear_bench::kCaseCount; ++i) {
      const bilinear_bench::Case& c = bilinear_bench::kCases[i];
      double t[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) t[k] = time(benchmarkName(kImpls[k], c));
      std::printf("%-32s %10.3f %10.3f %10.3f %10.3f", c.name, t[0], t[1], t[2], t[3]);
      for (int k : {0, 1, 3}) printRatio(t[k], t[2]);
      printRatio(t[0], t[1]);
      std::printf("\n");
    }
  }

 private:
  static void printRatio(double time, double reference) {
    if (time > 0 && reference > 0) {
      std::printf(" %8.2f", time / reference);
    } else {
      std::printf(" %8s", "-");
    }
  }
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  bilinear_bench::useOneThread();
  for (int i = 0; i < bilinear_bench::kCaseCount; ++i) {
    for (Impl impl : kImpls) {
      if (!bilinear_bench::implAvailable(impl)) continue;
      benchmark::RegisterBenchmark(benchmarkName(impl, bilinear_bench::kCases[i]).c_str(),
                                   [impl, i](benchmark::State& state) { runCase(state, impl, i); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
