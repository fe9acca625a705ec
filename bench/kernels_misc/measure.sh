#!/usr/bin/env bash
# Counts the AArch64 guest instructions of the kernel cases of
# bench_kernels_insn.cpp (NV21 to RGBA, quarter turns, the 5 x 5 and 9 x 9 box
# filters, bicubic resizes, the perspective warp, masked fusion, smooth
# patching) under
# qemu-user with the counting plugin, one call per process minus a run that
# only prepares the buffers, for this library and for OpenCV and libyuv where
# they have a counterpart. Before counting, each case's output is compared
# with its counterpart's (bench_kernels_insn CASE check); a case that
# disagrees stops the script.
#
#   bench/kernels_misc/measure.sh [BUILD_ROOT]        (default: build/bench)
# Prints a markdown table: millions of instructions per implementation ("–"
# where it has no counterpart), then ours against the best counterpart.
# Environment: QEMU_INSN_PLUGIN_SRC (the plugin source, default
# ../shared/tools/qemu-insn-count.c beside the repository), CASE_FILTER (an
# extended regular expression: only the cases it matches).
set -euo pipefail

source "$(dirname "$0")/../measure_env.sh"
source "$(dirname "$0")/../insn_count.sh"

run_guest() {
  qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH=$arm64_libs "$@"
}

prepare_counting || exit 1
program=$root/aarch64/bench_kernels_insn
build_counting_program "$repo/bench/kernels_misc/bench_kernels_insn.cpp" "$program"
mapfile -t cases < <(run_guest "$program" | awk '{print $2}' | grep -E -- "${CASE_FILTER:-.}")

echo "Output checks against the counterparts:"
for name in "${cases[@]}"; do run_guest "$program" "$name" check; done
echo

impls=(qel opencv libyuv)
echo "AArch64 guest instructions per call (millions), ours against the best counterpart"
echo
echo "| case | qel | opencv | libyuv | qel/best |"
echo "|---|---:|---:|---:|---:|"
for name in "${cases[@]}"; do
  base=$(guest_instructions "$program" "$name" prepare)
  row="| $name"
  ours=0
  best=0
  for impl in "${impls[@]}"; do
    if ! run_guest "$program" "$name" has "$impl"; then
      row+=" | –"
      continue
    fi
    n=$(( $(guest_instructions "$program" "$name" "$impl") - base ))
    row+=$(awk -v n="$n" 'BEGIN { printf " | %.3f", n / 1e6 }')
    if [[ $impl == qel ]]; then
      ours=$n
    elif ((best == 0 || n < best)); then
      best=$n
    fi
  done
  if ((best > 0)); then
    row+=$(awk -v a="$ours" -v b="$best" 'BEGIN { printf " | %.2f |", a / b }')
  else
    row+=" | – |"
  fi
  echo "$row"
done
