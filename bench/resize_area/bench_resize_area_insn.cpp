// One three-channel area resize per process, for counting the guest
// instructions it executes under qemu:
//   bench_resize_area_insn CASE IMPL
// CASE is an index into the case table (or its name), IMPL one of prepare,
// qel, qel_generic, opencv. "prepare" only allocates and fills the buffers:
// its count, subtracted from another's, leaves that resize alone.
//   bench_resize_area_insn check
// compares this library with its generic bodies (the same bytes) and prints
// the largest byte difference from OpenCV's INTER_AREA, case by case.
// Without arguments it lists the cases; with AREA_BENCH_GROUP set to "front"
// or "engine" only the cases of that group.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "area_bench_cases.h"
#include "bench/insn_program.h"

namespace {

using area_bench::Group;

bool listed(const area_bench::Case& c) {
  const char* group = std::getenv("AREA_BENCH_GROUP");
  if (group == nullptr || *group == '\0') return true;
  return std::strcmp(group, c.group == Group::kFront ? "front" : "engine") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace area_bench;
  constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv};
  return bench_insn::countingMain(argc, argv, kCases, kImpls, implName, implAvailable,
                                  useOneThread, runOnce, listed);
}
