// One kernel call per process, for counting the guest instructions it
// executes under qemu:
//   bench_kernels_insn CASE IMPL     IMPL: prepare, qel, opencv or libyuv
//   bench_kernels_insn CASE check    ours against the case's counterpart
//   bench_kernels_insn CASE has IMPL exit status 0 when IMPL serves CASE
// "prepare" only allocates and fills the buffers: its count, subtracted from
// another's, leaves that call alone. "check" runs ours and the counterpart on
// the same input and fails when their bytes differ by more than the case
// allows, so that a fast wrong path is never counted. Without arguments the
// program lists its cases.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/insn_program.h"
#include "kernel_insn_cases.h"

namespace {

using kernel_insn::Impl;

bool findImpl(const char* arg, Impl* impl) {
  for (Impl candidate : {Impl::kQel, Impl::kOpenCv, Impl::kLibyuv}) {
    if (std::strcmp(arg, kernel_insn::implName(candidate)) == 0) {
      *impl = candidate;
      return true;
    }
  }
  return false;
}

// Ours and the counterpart on one input; prints the largest difference and
// the share of differing bytes.
int check(const kernel_insn::Case& c) {
  if (c.checkedAgainst == Impl::kQel) {
    std::printf("%s: no counterpart\n", c.name);
    return 0;
  }
  if (!kernel_insn::implAvailable(c, c.checkedAgainst)) {
    std::printf("%s: %s not in this build\n", c.name, kernel_insn::implName(c.checkedAgainst));
    return 0;
  }
  kernel_insn::Buffers ours(c);
  kernel_insn::Buffers theirs(c);
  if (kernel_insn::runOnce(Impl::kQel, c, ours) != 0 ||
      kernel_insn::runOnce(c.checkedAgainst, c, theirs) != 0) {
    std::printf("%s: a call failed\n", c.name);
    return 1;
  }
  int largest = 0;
  size_t differing = 0;
  for (size_t i = 0; i < ours.dst.size(); ++i) {
    const int d = std::abs(ours.dst[i] - theirs.dst[i]);
    largest = d > largest ? d : largest;
    differing += d != 0;
  }
  const double share = static_cast<double>(differing) / static_cast<double>(ours.dst.size());
  const bool agrees =
      largest <= c.agreement.maxDifference && share <= c.agreement.maxDifferingShare;
  std::printf("%s: against %s largest difference %d, %.4f of the bytes differ: %s\n", c.name,
              kernel_insn::implName(c.checkedAgainst), largest, share,
              agrees ? "agrees" : "DISAGREES");
  return agrees ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    for (int i = 0; i < kernel_insn::kCaseCount; ++i) {
      std::printf("%d %s\n", i, kernel_insn::kCases[i].name);
    }
    return argc == 1 ? 0 : 2;
  }
  const int caseIndex = bench_insn::findCase(argv[1], kernel_insn::kCases);
  if (caseIndex < 0) {
    std::fprintf(stderr, "unknown case\n");
    return 2;
  }
  const kernel_insn::Case& c = kernel_insn::kCases[caseIndex];
  kernel_insn::useOneThread();
  Impl impl = Impl::kQel;
  if (std::strcmp(argv[2], "check") == 0) return check(c);
  if (std::strcmp(argv[2], "has") == 0) {
    return argc == 4 && findImpl(argv[3], &impl) && kernel_insn::implAvailable(c, impl) ? 0 : 1;
  }
  const bool prepareOnly = std::strcmp(argv[2], "prepare") == 0;
  if (!prepareOnly && !findImpl(argv[2], &impl)) {
    std::fprintf(stderr, "unknown implementation\n");
    return 2;
  }
  if (!prepareOnly && !kernel_insn::implAvailable(c, impl)) {
    std::fprintf(stderr, "%s does not serve %s\n", argv[2], c.name);
    return 3;
  }
  kernel_insn::Buffers buffers(c);
  const int status = prepareOnly ? 0 : kernel_insn::runOnce(impl, c, buffers);
  // Keeps the result observable, in every mode alike.
  volatile uint8_t sink = buffers.dst[buffers.dst.size() / 2];
  (void)sink;
  return status == 0 ? 0 : 1;
}
