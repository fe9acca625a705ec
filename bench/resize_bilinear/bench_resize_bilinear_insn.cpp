// One bilinear resize per process, for counting the guest instructions it
// executes under qemu:
//   bench_resize_bilinear_insn CASE IMPL
// CASE is an index into the case table (or its name), IMPL one of prepare,
// qel, qel_generic, opencv, libyuv. "prepare" only allocates and fills the
// buffers: its count, subtracted from another's, leaves that resize alone.
// Without arguments it lists the cases.
#include <cstdio>
#include <cstring>

#include "bilinear_bench_cases.h"
#include "bench/insn_program.h"

int main(int argc, char** argv) {
  using namespace bilinear_bench;
  constexpr Impl kImpls[] = {Impl::kQel, Impl::kQelGeneric, Impl::kOpenCv, Impl::kLibyuv};
  return bench_insn::countingMain(argc, argv, kCases, kImpls, implName, implAvailable,
                                  useOneThread, runOnce);
}
