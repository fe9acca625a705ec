// Three-channel true-area resize timings: this library's area front, the same
// front with the generic bodies forced, and OpenCV's cv::resize (INTER_AREA,
// one thread) on the same cases. After the runs a table gives each time as a
// ratio against OpenCV's time measured in the same run, and this library's
// time against its generic body's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "truearea_bench_cases.h"

namespace {

using truearea_bench::Impl;

constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv};

std::string benchmarkName(Impl impl, const truearea_bench::Case& c) {
  return std::string(truearea_bench::implName(impl)) + "/" + c.name;
}

void runCase(benchmark::State& state, Impl impl, int caseIndex) {
  const truearea_bench::Case& c = truearea_bench::kCases[caseIndex];
  truearea_bench::Buffers buffers(c);
  for (auto _ : state) {
    const int status = truearea_bench::runOnce(impl, c, buffers);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.dstW) * c.dstH);
}

double ratio(double time, double reference) {
  return time > 0 && reference > 0 ? time / reference : 0.0;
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
    std::printf("\nTime in ms and ratios (lower is faster; 0.00: not measured)\n");
    std::printf("%-34s %10s %10s %10s %8s %8s %8s\n", "case", "qel", "generic", "opencv",
                "qel/cv", "gen/cv", "qel/gen");
    for (int i = 0; i < truearea_bench::kCaseCount; ++i) {
      const truearea_bench::Case& c = truearea_bench::kCases[i];
      double t[3];
      for (int k = 0; k < 3; ++k) t[k] = time(benchmarkName(kImpls[k], c));
      std::printf("%-34s %10.3f %10.3f %10.3f %8.2f %8.2f %8.2f\n", c.name, t[0], t[1], t[2],
                  ratio(t[0], t[2]), ratio(t[1], t[2]), ratio(t[0], t[1]));
    }
  }

 private:
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  truearea_bench::useOneThread();
  for (int i = 0; i < truearea_bench::kCaseCount; ++i) {
    for (Impl impl : kImpls) {
      if (!truearea_bench::implAvailable(impl)) continue;
      benchmark::RegisterBenchmark(benchmarkName(impl, truearea_bench::kCases[i]).c_str(),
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
