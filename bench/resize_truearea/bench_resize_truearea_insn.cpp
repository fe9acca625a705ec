// One three-channel true-area resize per process, for counting the guest
// instructions it executes under qemu:
//   bench_resize_truearea_insn CASE IMPL
// CASE is an index into the case table (or its name), IMPL one of prepare,
// qel, qel_generic, opencv. "prepare" only allocates and fills the
// buffers: its count, subtracted from another's, leaves that resize alone.
// Without arguments it lists the cases.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "truearea_bench_cases.h"

namespace {

using truearea_bench::Impl;

int findCase(const char* arg) {
  for (int i = 0; i < truearea_bench::kCaseCount; ++i) {
    if (std::strcmp(arg, truearea_bench::kCases[i].name) == 0) return i;
  }
  char* end = nullptr;
  const long index = std::strtol(arg, &end, 10);
  return *end == '\0' && index >= 0 && index < truearea_bench::kCaseCount ? static_cast<int>(index)
                                                                         : -1;
}

bool findImpl(const char* arg, Impl* impl) {
  for (Impl candidate : {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv}) {
    if (std::strcmp(arg, truearea_bench::implName(candidate)) == 0) {
      *impl = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    for (int i = 0; i < truearea_bench::kCaseCount; ++i) {
      std::printf("%d %s\n", i, truearea_bench::kCases[i].name);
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
  if (!prepareOnly && !truearea_bench::implAvailable(impl)) {
    std::fprintf(stderr, "%s is not in this build\n", argv[2]);
    return 3;
  }
  truearea_bench::useOneThread();
  const truearea_bench::Case& c = truearea_bench::kCases[caseIndex];
  truearea_bench::Buffers buffers(c);
  const int status = prepareOnly ? 0 : truearea_bench::runOnce(impl, c, buffers);
  // Keeps the result observable, in every mode alike.
  volatile uint8_t sink = buffers.dst[buffers.dst.size() / 2];
  (void)sink;
  return status == 0 ? 0 : 1;
}
