// One photograph of a benchmark case per process, up to a chosen stage, for
// counting the guest instructions it executes under qemu:
//   bench_pipeline_insn                               the cases: name, faces, stages
//   bench_pipeline_insn CASE STAGE                    the library, stopping after STAGE
//   bench_pipeline_insn CASE journal FILE             every stage, checked; the marked
//                                                     journal into FILE
//   bench_pipeline_insn CASE standin STAGE FILE       only the stand-in runtime's calls of
//                                                     FILE, up to those of STAGE
// Every run prepares the same way first (photograph and records, or the
// journal; the model files; the stand-in loaded), so the difference of two
// runs that stop after successive stages is the work of the later stage. A
// run ends with _exit right after its last stage: what that stage left alive
// is not torn down, so no run pays for work that a later stage does.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "photograph_cycle.h"
#include "standin_replay.h"

namespace {

using pipeline_bench::Stage;

// A stage of the case by its name.
bool findStage(const std::string& caseName, const std::string& name, Stage* stage) {
  const std::vector<Stage> stages = pipeline_bench::stagesOf(caseName);
  return pipeline_bench::stageNamed(name, stage) &&
         std::find(stages.begin(), stages.end(), *stage) != stages.end();
}

bool knownCase(const std::string& name) {
  const std::vector<std::string> names = pipeline_bench::caseNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void listCases() {
  for (const std::string& name : pipeline_bench::caseNames()) {
    std::printf("%s %zu", name.c_str(), pipeline_bench::facesOf(name).size());
    for (Stage stage : pipeline_bench::stagesOf(name)) {
      std::printf(" %s", pipeline_bench::stageName(stage));
    }
    std::printf("\n");
  }
}

int fail(const std::string& problem) {
  std::fprintf(stderr, "%s\n", problem.c_str());
  return 1;
}

// The library's stages up to `last`. The cycle stays alive (see above).
int runLibrary(const std::string& caseName, Stage last) {
  auto* cycle = new pipeline_bench::PhotographCycle(caseName);
  for (Stage stage : pipeline_bench::stagesOf(caseName)) {
    const int status = cycle->run(stage);
    if (status != 0) {
      return fail(std::string(pipeline_bench::stageName(stage)) +
                  " failed: " + std::to_string(status));
    }
    if (stage == last) break;
  }
  return 0;
}

int writeJournal(const std::string& caseName, znet_standin::StandinControl& control,
                 const char* file) {
  std::vector<std::string> marked;
  std::string problem;
  if (!pipeline_bench::recordMarkedJournal(caseName, control, &marked, &problem)) {
    return fail(problem);
  }
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& line : marked) out << line << "\n";
  return out ? 0 : fail(std::string("cannot write ") + file);
}

// The stand-in's calls up to those of `last`. The replay stays alive.
int replayStandin(const std::string& caseName, znet_standin::StandinControl& control, Stage last,
                  const char* file) {
  std::vector<std::string> marked;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) marked.push_back(line);
  auto* replay = new pipeline_bench::StandinReplay(control);
  std::string problem;
  if (marked.empty() || !replay->parse(marked, &problem)) {
    return fail(marked.empty() ? std::string("no journal in ") + file : problem);
  }
  for (Stage stage : pipeline_bench::stagesOf(caseName)) {
    if (!replay->runThrough(stage, &problem)) return fail(problem);
    if (stage == last) break;
  }
  return 0;
}

int runMode(const std::vector<std::string>& args, znet_standin::StandinControl& control) {
  const std::string& caseName = args[1];
  Stage stage = Stage::kPrepare;
  if (args.size() == 3 && findStage(caseName, args[2], &stage)) {
    return runLibrary(caseName, stage);
  }
  if (args.size() == 4 && args[2] == "journal") {
    return writeJournal(caseName, control, args[3].c_str());
  }
  if (args.size() == 5 && args[2] == "standin" && findStage(caseName, args[3], &stage)) {
    return replayStandin(caseName, control, stage, args[4].c_str());
  }
  return fail("unknown stage or mode for " + caseName);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() == 1) {
    listCases();
    return 0;
  }
  if (!knownCase(args[1])) return fail("unknown case " + args[1]);
  znet_standin::StandinControl control;
  if (!control.loaded()) return fail(control.loadError());
  auto models = std::make_unique<vrel_test::TempFolder>();
  if (!pipeline_bench::installModels(*models)) return fail("cannot write the model files");
  pipeline_bench::installRunHook(control);
  const int status = runMode(args, control);
  models.reset();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}
