// Host timings of one photograph through the library, stage by stage, for
// every benchmark case: "library/<case>" times the exported entries with the
// stand-in runtime, "standin/<case>" times only the stand-in's calls of the
// same cycle (its marked journal replayed without the library; the
// half-size case makes no runtime call and has none). After the
// runs a table gives both per stage and their difference, the library's own
// time. Each iteration is one whole cycle whose manual time is the sum of its
// stages (the preparation and the resets between cycles are left out); a
// counter per stage holds its mean time in ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "photograph_cycle.h"
#include "standin_replay.h"

namespace {

using pipeline_bench::Stage;
using Clock = std::chrono::steady_clock;

constexpr char kLibraryPrefix[] = "library/";
constexpr char kStandinPrefix[] = "standin/";

// The stand-in and the model files, shared by every benchmark.
struct Runtime {
  znet_standin::StandinControl control;
  vrel_test::TempFolder models;
};

Runtime& runtime() {
  static Runtime shared;
  return shared;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The stages a case times (preparing is done once, before the iterations).
std::vector<Stage> timedStages(const std::string& caseName) {
  std::vector<Stage> stages = pipeline_bench::stagesOf(caseName);
  stages.erase(stages.begin());
  return stages;
}

// Adds each stage's seconds of one iteration into `totals`; the iteration's
// sum becomes its manual time.
void finishIteration(benchmark::State& state, const std::vector<double>& seconds,
                     std::vector<double>* totals) {
  double sum = 0.0;
  for (size_t i = 0; i < seconds.size(); ++i) {
    (*totals)[i] += seconds[i];
    sum += seconds[i];
  }
  state.SetIterationTime(sum);
}

void setStageCounters(benchmark::State& state, const std::vector<Stage>& stages,
                      const std::vector<double>& totals) {
  for (size_t i = 0; i < stages.size(); ++i) {
    state.counters[pipeline_bench::stageName(stages[i])] =
        benchmark::Counter(totals[i] * 1e3, benchmark::Counter::kAvgIterations);
  }
}

// Clears the stand-in's journal between cycles, once nothing of it is alive.
void restartStandin() {
  runtime().control.reset();
  pipeline_bench::installRunHook(runtime().control);
}

void timeLibrary(benchmark::State& state, const std::string& caseName) {
  const std::vector<Stage> stages = timedStages(caseName);
  std::vector<double> totals(stages.size(), 0.0);
  pipeline_bench::PhotographCycle cycle(caseName);
  restartStandin();
  for (auto _ : state) {
    std::vector<double> seconds;
    for (Stage stage : stages) {
      const Clock::time_point start = Clock::now();
      const int status = cycle.run(stage);
      seconds.push_back(secondsSince(start));
      const std::string problem =
          status != 0 ? "status " + std::to_string(status) : cycle.problemAfter(stage);
      if (!problem.empty()) {
        state.SkipWithError(
            (std::string(pipeline_bench::stageName(stage)) + ": " + problem).c_str());
        return;
      }
    }
    finishIteration(state, seconds, &totals);
    cycle.startOver();
    restartStandin();
  }
  setStageCounters(state, stages, totals);
}

void timeStandin(benchmark::State& state, const std::string& caseName) {
  const std::vector<Stage> stages = timedStages(caseName);
  std::vector<double> totals(stages.size(), 0.0);
  std::vector<std::string> marked;
  std::string problem;
  if (!pipeline_bench::recordMarkedJournal(caseName, runtime().control, &marked, &problem)) {
    state.SkipWithError(problem.c_str());
    return;
  }
  for (auto _ : state) {
    restartStandin();
    auto replay = std::make_unique<pipeline_bench::StandinReplay>(runtime().control);
    const bool parsed =
        replay->parse(marked, &problem) && replay->runThrough(Stage::kPrepare, &problem);
    std::vector<double> seconds;
    for (Stage stage : stages) {
      const Clock::time_point start = Clock::now();
      const bool made = parsed && replay->runThrough(stage, &problem);
      seconds.push_back(secondsSince(start));
      if (!made) {
        state.SkipWithError(problem.c_str());
        return;
      }
    }
    finishIteration(state, seconds, &totals);
  }
  restartStandin();
  setStageCounters(state, stages, totals);
}

// Console output as usual, and every run's stage counters by name.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto& stages = mStageMs[run.run_name.function_name];
      for (const auto& counter : run.counters) stages[counter.first] = counter.second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printTable() const {
    std::printf(
        "\nTime per stage in ms: library with the stand-in, the stand-in alone, "
        "the library's own (the difference)\n");
    std::printf("%-26s %-10s %10s %10s %10s\n", "case", "stage", "library", "standin", "own");
    for (const std::string& caseName : pipeline_bench::caseNames()) {
      const int faceNum = static_cast<int>(pipeline_bench::facesOf(caseName).size());
      double ownWork = 0.0;
      for (Stage stage : timedStages(caseName)) {
        const double library = ms(kLibraryPrefix + caseName, stage);
        const double standin = ms(kStandinPrefix + caseName, stage);
        std::printf("%-26s %-10s %10.3f %10.3f %10.3f\n", caseName.c_str(),
                    pipeline_bench::stageName(stage), library, standin, library - standin);
        if (stage == Stage::kStageOne || stage == Stage::kStageTwo || stage == Stage::kPaste) {
          ownWork += library - standin;
        }
      }
      if (faceNum > 0) {
        std::printf("%-26s %-10s %32.3f\n", caseName.c_str(), "per_face", ownWork / faceNum);
      }
    }
  }

 private:
  double ms(const std::string& benchmarkName, Stage stage) const {
    const auto run = mStageMs.find(benchmarkName);
    if (run == mStageMs.end()) return 0.0;
    const auto value = run->second.find(pipeline_bench::stageName(stage));
    return value == run->second.end() ? 0.0 : value->second;
  }
  std::map<std::string, std::map<std::string, double>> mStageMs;
};

}  // namespace

int main(int argc, char** argv) {
  Runtime& shared = runtime();
  if (!shared.control.loaded() || !pipeline_bench::installModels(shared.models)) {
    std::fprintf(stderr, "no stand-in runtime or model folder: %s\n",
                 shared.control.loadError().c_str());
    return 1;
  }
  for (const std::string& caseName : pipeline_bench::caseNames()) {
    benchmark::RegisterBenchmark(
        (kLibraryPrefix + caseName).c_str(),
        [caseName](benchmark::State& state) { timeLibrary(state, caseName); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The half-size copy makes no runtime call.
    if (pipeline_bench::isHalfSizeCase(caseName)) continue;
    benchmark::RegisterBenchmark(
        (kStandinPrefix + caseName).c_str(),
        [caseName](benchmark::State& state) { timeStandin(state, caseName); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  return 0;
}
