// One three-channel area resize per process, for counting the guest
// instructions it executes under qemu:
//   bench_resize_area_insn CASE IMPL
// CASE is an index into the case table (or its name), IMPL one of prepare,
// qel, qel_generic, opencv. "prepare" only allocates and fills the buffers:
// its count, subtracted from another's, leaves that resize alone.
//   bench_resize_area_insn check
// prints, for every front case, the largest byte difference between this
// library's front and OpenCV's INTER_AREA.
// Without arguments it lists the cases; with AREA_BENCH_GROUP set to "front"
// or "engine" only the cases of that group.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "area_bench_cases.h"

namespace {

using area_bench::Group;
using area_bench::Impl;

int findCase(const char* arg) {
  for (int i = 0; i < area_bench::kCaseCount; ++i) {
    if (std::strcmp(arg, area_bench::kCases[i].name) == 0) return i;
  }
  char* end = nullptr;
  const long index = std::strtol(arg, &end, 10);
  return *end == '\0' && index >= 0 && index < area_bench::kCaseCount ? static_cast<int>(index)
                                                                     : -1;
}

bool findImpl(const char* arg, Impl* impl) {
  for (Impl candidate : {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv}) {
    if (std::strcmp(arg, area_bench::implName(candidate)) == 0) {
      *impl = candidate;
      return true;
    }
  }
  return false;
}

bool listed(const area_bench::Case& c) {
  const char* group = std::getenv("AREA_BENCH_GROUP");
  if (group == nullptr || *group == '\0') return true;
  return std::strcmp(group, c.group == Group::kFront ? "front" : "engine") == 0;
}

int check() {
  area_bench::useOneThread();
  for (const area_bench::Case& c : area_bench::kCases) {
    if (c.group != Group::kFront) continue;
    std::printf("%-32s largest difference from OpenCV INTER_AREA: %d\n", c.name,
                area_bench::largestDifferenceFromOpenCv(c));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "check") == 0) return check();
  if (argc != 3) {
    for (int i = 0; i < area_bench::kCaseCount; ++i) {
      if (listed(area_bench::kCases[i])) std::printf("%d %s\n", i, area_bench::kCases[i].name);
    }
    return argc == 1 ? 0 : 2;
  }
  const int caseIndex = findCase(argv[1]);
  const bool prepareOnly = std::strcmp(argv[2], "prepare") == 0;
  Impl impl = Impl::kQel;
  if (caseIndex < 0 || (!prepareOnly && !findImpl(argv[2], &impl))) {
    std::fprintf(stderr, "unknown case or implementation\n");
    return 2;
  }
  if (!prepareOnly && !area_bench::implAvailable(impl)) {
    std::fprintf(stderr, "%s is not in this build\n", argv[2]);
    return 3;
  }
  area_bench::useOneThread();
  const area_bench::Case& c = area_bench::kCases[caseIndex];
  area_bench::Buffers buffers(c);
  const int status = prepareOnly ? 0 : area_bench::runOnce(impl, c, buffers);
  // Keeps the result observable, in every mode alike.
  volatile uint8_t sink = buffers.dst[buffers.dst.size() / 2];
  (void)sink;
  return status == 0 ? 0 : 1;
}
