// One three-channel true-area resize per process, for counting the guest
// instructions it executes under qemu:
//   bench_resize_truearea_insn CASE IMPL
// CASE is an index into the case table (or its name), IMPL one of prepare,
// qel, qel_generic, opencv. "prepare" only allocates and fills the
// buffers: its count, subtracted from another's, leaves that resize alone.
// Without arguments it lists the cases.
#include <cstdio>
#include <cstring>

#include "truearea_bench_cases.h"
#include "bench/insn_program.h"

int main(int argc, char** argv) {
  using namespace truearea_bench;
  constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv};
  return bench_insn::countingMain(argc, argv, kCases, kImpls, implName, implAvailable,
                                  useOneThread, runOnce);
}
