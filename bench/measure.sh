#!/usr/bin/env bash
# Every kernel family's measurement in one run, each family's tables in turn:
# the bilinear resize, the area resizes (the area-coefficient and the
# true-area bodies, where their scripts exist) and the other kernels (NV21 to
# RGBA, quarter turns, box filter, bicubic, perspective warp, fusion, smooth
# patching), then the pipeline's. Each family script cross-builds its counting
# program against the AArch64 kernels and counts this library's and OpenCV's
# and libyuv's guest instructions under qemu with the counting plugin; the
# pipeline's counts the library's own work per stage of every case and checks
# its targets; see bench/README.md.
#
#   bench/measure.sh [BUILD_ROOT]        (default: build/bench)
# The environment reaches every family script (SKIP_HOST=1 leaves out the
# host timings of the scripts that have them).
set -euo pipefail

bench=$(cd "$(dirname "$0")" && pwd)
families=(resize_bilinear resize_area resize_truearea kernels_misc pipeline)
for family in "${families[@]}"; do
  script=$bench/$family/measure.sh
  [[ -x $script || -f $script ]] || continue
  echo "## $family"
  echo
  bash "$script" "$@"
  echo
done
