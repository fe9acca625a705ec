#!/usr/bin/env bash
# Runs both bilinear resize measurements and prints their tables:
#   1. host timings (Google Benchmark; x86-64 goes through the NEON emulation
#      layer), each as a ratio against OpenCV measured in the same run;
#   2. AArch64 guest instruction counts under qemu-user with the counting
#      plugin, one resize per process, minus a run that only prepares the
#      buffers.
# Both tables end with qel/gen: this library's front against the flexible
# engine with its generic bodies forced (per window size N on the window_nNN
# cases).
# The AArch64 OpenCV and libyuv come from Debian multiarch (arm64); the script
# installs them when they are missing (needs root and the network). Without
# them only this library's kernels are counted.
#
#   bench/resize_bilinear/measure.sh [BUILD_ROOT]        (default: build/bench)
# Environment: QEMU_INSN_PLUGIN_SRC (the plugin source, default
# ../shared/tools/qemu-insn-count.c beside the repository), BENCH_MIN_TIME
# (seconds per host benchmark, default 0.5), SKIP_HOST=1, SKIP_AARCH64=1.
set -euo pipefail

source "$(dirname "$0")/../measure_env.sh"
source "$(dirname "$0")/../insn_count.sh"

instruction_counts() {
  prepare_counting || return 1
  local program=$root/aarch64/bench_resize_bilinear_insn
  build_counting_program "$repo/bench/resize_bilinear/bench_resize_bilinear_insn.cpp" "$program"
  check_counting_program "$program"
  local impls=(qel qel_generic)
  [[ $with_refs == 1 ]] && impls+=(opencv libyuv)
  echo
  echo "AArch64 guest instructions per resize (millions), ratio against OpenCV"
  instruction_table "$program" "${impls[@]}"
}

[[ ${SKIP_HOST:-0} == 1 ]] || host_timings resize_bilinear
[[ ${SKIP_AARCH64:-0} == 1 ]] || instruction_counts
