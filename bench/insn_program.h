// The command line of the counting programs, one operation per process, whose
// guest instructions bench/insn_count.sh counts under qemu:
//   PROGRAM CASE IMPL   runs one case (an index into the case table, or its
//                       name) with one implementation;
//   PROGRAM CASE prepare  only allocates and fills the buffers: its count,
//                       subtracted from another's, leaves that operation alone;
//   PROGRAM             lists the cases, one "INDEX NAME" per line.
// Each family gives its case table, implementations, buffers and runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench_insn {

template <typename Case, size_t N>
int findCase(const char* arg, const Case (&cases)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(arg, cases[i].name) == 0) return static_cast<int>(i);
  }
  char* end = nullptr;
  const long index = std::strtol(arg, &end, 10);
  return *end == '\0' && index >= 0 && index < static_cast<long>(N) ? static_cast<int>(index) : -1;
}

// listed, when given, picks the cases the listing shows.
template <typename Case, size_t NCases, typename Impl, size_t NImpls, typename Buffers>
int countingMain(int argc, char** argv, const Case (&cases)[NCases], const Impl (&impls)[NImpls],
                 const char* (*implName)(Impl), bool (*implAvailable)(Impl),
                 void (*useOneThread)(), int (*runOnce)(Impl, const Case&, Buffers&),
                 bool (*listed)(const Case&) = nullptr) {
  if (argc != 3) {
    for (size_t i = 0; i < NCases; ++i) {
      if (listed == nullptr || listed(cases[i])) {
        std::printf("%zu %s\n", i, cases[i].name);
      }
    }
    return argc == 1 ? 0 : 2;
  }
  const int caseIndex = findCase(argv[1], cases);
  const bool prepareOnly = std::strcmp(argv[2], "prepare") == 0;
  const Impl* impl = nullptr;
  for (const Impl& candidate : impls) {
    if (std::strcmp(argv[2], implName(candidate)) == 0) impl = &candidate;
  }
  if (caseIndex < 0 || (!prepareOnly && impl == nullptr)) {
    std::fprintf(stderr, "unknown case or implementation\n");
    return 2;
  }
  if (!prepareOnly && !implAvailable(*impl)) {
    std::fprintf(stderr, "%s is not in this build\n", argv[2]);
    return 3;
  }
  useOneThread();
  const Case& c = cases[caseIndex];
  Buffers buffers(c);
  const int status = prepareOnly ? 0 : runOnce(*impl, c, buffers);
  // Keeps the result observable, in every mode alike.
  volatile uint8_t sink = buffers.dst[buffers.dst.size() / 2];
  (void)sink;
  return status == 0 ? 0 : 1;
}

}  // namespace bench_insn
