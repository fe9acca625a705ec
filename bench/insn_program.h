// The command line of the counting programs, one operation per process, whose
// guest instructions bench/insn_count.sh counts under qemu:
//   PROGRAM CASE IMPL   runs one case (an index into the case table, or its
//                       name) with one implementation;
//   PROGRAM CASE prepare  only allocates and fills the buffers: its count,
//                       subtracted from another's, leaves that operation alone;
//   PROGRAM             lists the cases, one "INDEX NAME" per line;
//   PROGRAM check       runs every listed case through qel and qel_generic,
//                       which must write the same bytes (the fast bodies write
//                       the generic bodies' bytes), and prints the largest
//                       byte difference from each reference in the build (the
//                       library's rules differ from theirs by design); exits
//                       1 when a fast body differs.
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

template <typename Buffers>
int largestDifference(const Buffers& a, const Buffers& b) {
  int largest = 0;
  for (size_t i = 0; i < a.dst.size(); ++i) {
    const int d = a.dst[i] > b.dst[i] ? a.dst[i] - b.dst[i] : b.dst[i] - a.dst[i];
    largest = d > largest ? d : largest;
  }
  return largest;
}

template <typename Case, size_t NCases, typename Impl, size_t NImpls, typename Buffers>
int checkCases(const Case (&cases)[NCases], const Impl (&impls)[NImpls],
               const char* (*implName)(Impl), bool (*implAvailable)(Impl),
               int (*runOnce)(Impl, const Case&, Buffers&), bool (*listed)(const Case&)) {
  const Impl* qel = nullptr;
  const Impl* generic = nullptr;
  for (const Impl& impl : impls) {
    if (std::strcmp(implName(impl), "qel") == 0) qel = &impl;
    if (std::strcmp(implName(impl), "qel_generic") == 0) generic = &impl;
  }
  if (qel == nullptr || generic == nullptr) return 2;
  bool allSame = true;
  for (const Case& c : cases) {
    if (listed != nullptr && !listed(c)) continue;
    Buffers fast(c), reference(c);
    const bool ran = runOnce(*qel, c, fast) == 0 && runOnce(*generic, c, reference) == 0;
    const bool same = ran && fast.dst == reference.dst;
    allSame = allSame && same;
    std::printf("%-36s qel %s qel_generic", c.name, same ? "=" : "DIFFERS FROM");
    for (const Impl& impl : impls) {
      if (&impl == qel || &impl == generic || !implAvailable(impl)) continue;
      Buffers theirs(c);
      if (runOnce(impl, c, theirs) == 0) {
        std::printf(", largest difference from %s %d", implName(impl),
                    largestDifference(fast, theirs));
      }
    }
    std::printf("\n");
  }
  return allSame ? 0 : 1;
}

// listed, when given, picks the cases the listing and the check take.
template <typename Case, size_t NCases, typename Impl, size_t NImpls, typename Buffers>
int countingMain(int argc, char** argv, const Case (&cases)[NCases], const Impl (&impls)[NImpls],
                 const char* (*implName)(Impl), bool (*implAvailable)(Impl),
                 void (*useOneThread)(), int (*runOnce)(Impl, const Case&, Buffers&),
                 bool (*listed)(const Case&) = nullptr) {
  if (argc == 2 && std::strcmp(argv[1], "check") == 0) {
    useOneThread();
    return checkCases(cases, impls, implName, implAvailable, runOnce, listed);
  }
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
