#!/usr/bin/env bash
# Runs both three-channel true-area resize measurements and prints their
# tables:
#   1. host timings (Google Benchmark; x86-64 goes through the NEON emulation
#      layer), each as a ratio against OpenCV's INTER_AREA measured in the
#      same run;
#   2. AArch64 guest instruction counts under qemu-user with the counting
#      plugin, one resize per process, minus a run that only prepares the
#      buffers.
# Both tables end with qel/gen: the area front against the same front with the
# generic bodies forced, per window size N (the case names carry N).
# The AArch64 OpenCV comes from Debian multiarch (arm64); the script installs
# it when it is missing (needs root and the network). Without it only this
# library's kernels are counted.
#
#   bench/resize_truearea/measure.sh [BUILD_ROOT]        (default: build/bench)
# Environment: QEMU_INSN_PLUGIN_SRC (the plugin source, default
# ../shared/tools/qemu-insn-count.c beside the repository), BENCH_MIN_TIME
# (seconds per host benchmark, default 0.5), SKIP_HOST=1, SKIP_AARCH64=1.
set -euo pipefail

source "$(dirname "$0")/../measure_env.sh"
source "$(dirname "$0")/../insn_count.sh"

instruction_counts() {
  prepare_counting || return 1
  local program=$root/aarch64/bench_resize_truearea_insn
  build_counting_program "$repo/bench/resize_truearea/bench_resize_truearea_insn.cpp" "$program"
  check_counting_program "$program"
  local impls=(qel qel_generic)
  [[ $with_refs == 1 ]] && impls+=(opencv)
  echo
  echo "AArch64 guest instructions per resize (millions), ratio against OpenCV"
  instruction_table "$program" "${impls[@]}"
}

[[ ${SKIP_HOST:-0} == 1 ]] || host_timings resize_truearea
[[ ${SKIP_AARCH64:-0} == 1 ]] || instruction_counts
