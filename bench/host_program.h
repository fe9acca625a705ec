// The host timing programs of the resize benchmarks (Google Benchmark): one
// benchmark "IMPL/CASE" per case and available implementation, the usual
// console output, then a table of the mean times with each implementation's
// ratio against OpenCV (when it is among them) and this library's time
// against its generic bodies'.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench_host {

// Console output as usual, and the mean real time of every run by name.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as means over repetitions are skipped. Repetitions share a name, so
      // the last one's time stays.
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    // 0.0 stands for a name that was never run, for instance one left out by a filter flag;
    // printRatio shows it as "-".
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

inline void printRatio(double time, double reference) {
  if (time > 0 && reference > 0) {
    // Below 1 means faster than the reference: 2 against 4 prints 0.50.
    std::printf(" %8.2f", time / reference);
  } else {
    std::printf(" %8s", "-");
  }
}

// Registers a benchmark for each case and available implementation, runs them through the
// recording reporter, then looks the times up again for the table. Array references let the
// compiler deduce both counts. Returns 1 when a command-line argument is not recognised, before
// anything has run.
template <typename Case, size_t NCases, typename Impl, size_t NImpls, typename Buffers>
int hostMain(int argc, char** argv, const Case (&cases)[NCases], const Impl (&impls)[NImpls],
             const char* (*implName)(Impl), bool (*implAvailable)(Impl),
             void (*useOneThread)(), int (*runOnce)(Impl, const Case&, Buffers&),
             benchmark::TimeUnit unit) {
  // Builds the name for registration and for the later lookup alike; if the two differed, the
  // table would find no times.
  const auto nameOf = [&](Impl impl, const Case& c) {
    return std::string(implName(impl)) + "/" + c.name;
  };
  useOneThread();
  for (const Case& c : cases) {
    for (const Impl impl : impls) {
      if (!implAvailable(impl)) continue;
      // The case is captured by reference, which holds because the array outlives the runs; the
      // implementation is a loop variable and is captured by value.
      benchmark::RegisterBenchmark(nameOf(impl, c).c_str(),
                                   [&c, impl, runOnce](benchmark::State& state) {
                                     // Allocated and filled ahead of the timed loop, so the
                                     // preparation stays out of the measurement.
                                     Buffers buffers(c);
                                     for (auto _ : state) {
                                       const int status = runOnce(impl, c, buffers);
                                       benchmark::DoNotOptimize(status);
                                       benchmark::ClobberMemory();
                                     }
                                     // Counts destination pixels, so the reported rate is output
                                     // pixels per second.
                                     state.SetItemsProcessed(state.iterations() *
                                                             static_cast<int64_t>(c.dstW) * c.dstH);
                                   })
          ->Unit(unit);
    }
  }
  // Takes the library's own flags out of argv, so whatever remains can be reported as
  // unrecognised.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Column positions, found by name; -1 means the implementation is not in the list and its ratio
  // columns are dropped.
  int opencv = -1, qel = -1, generic = -1;
  for (size_t k = 0; k < NImpls; ++k) {
    const char* name = implName(impls[k]);
    if (std::strcmp(name, "opencv") == 0) opencv = static_cast<int>(k);
    if (std::strcmp(name, "qel") == 0) qel = static_cast<int>(k);
    if (std::strcmp(name, "qel_generic") == 0) generic = static_cast<int>(k);
  }
  std::printf("\nMean time per call and ratios (lower is faster; -: not measured)\n%-36s", "case");
  for (const Impl impl : impls) std::printf(" %12s", implName(impl));
  for (size_t k = 0; opencv >= 0 && k < NImpls; ++k) {
    // Cuts the name to five characters, so "qel_generic" heads its column as "qel_g/cv", eight
    // wide like the ratios below.
    if (static_cast<int>(k) != opencv) std::printf(" %5.5s/cv", implName(impls[k]));
  }
  if (qel >= 0 && generic >= 0) std::printf(" %8s", "qel/gen");
  std::printf("\n");
  for (const Case& c : cases) {
    double t[NImpls];
    std::printf("%-36s", c.name);
    for (size_t k = 0; k < NImpls; ++k) {
      t[k] = reporter.time(nameOf(impls[k], c));
      std::printf(" %12.3f", t[k]);
    }
    // Same conditions as in the heading, which keeps the ratios under their titles.
    for (size_t k = 0; opencv >= 0 && k < NImpls; ++k) {
      if (static_cast<int>(k) != opencv) printRatio(t[k], t[opencv]);
    }
    if (qel >= 0 && generic >= 0) printRatio(t[qel], t[generic]);
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_host
