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
arm64_libs=/usr/lib/aarch64-linux-gnu:/lib/aarch64-linux-gnu

host_timings() {
  cmake --preset host -B "$root/host" >/dev/null
  cmake --build "$root/host" -j4 --target bench_resize_bilinear >/dev/null
  "$root/host/bench/resize_bilinear/bench_resize_bilinear" --benchmark_color=false \
    --benchmark_min_time="${BENCH_MIN_TIME:-0.5}"
}

arm64_packages_present() {
  dpkg -s libopencv-imgproc-dev:arm64 libyuv-dev:arm64 >/dev/null 2>&1
}

install_arm64_packages() {
  arm64_packages_present && return 0
  echo "installing libopencv-imgproc-dev:arm64 libyuv-dev:arm64 (Debian multiarch)" >&2
  dpkg --add-architecture arm64 &&
    timeout 900 apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive timeout 1800 apt-get install -y -q \
      libopencv-imgproc-dev:arm64 libyuv-dev:arm64 >&2
}

# Builds the kernels for AArch64 and the one-resize program against them
# (and against the arm64 OpenCV and libyuv when present).
build_counting_program() {
  local with_refs=$1
  cmake --preset aarch64 -B "$root/aarch64" >/dev/null
  cmake --build "$root/aarch64" -j4 --target vrel_qel vrel_algocore >/dev/null
  local defs=() libs=()
  if [[ $with_refs == 1 ]]; then
    defs=(-DVREL_BENCH_HAVE_OPENCV=1 -DVREL_BENCH_HAVE_LIBYUV=1 -I/usr/include/opencv4
          -I/usr/include/aarch64-linux-gnu/opencv4)
    libs=(-L/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,$arm64_libs
          -lopencv_imgproc -lopencv_core -lyuv)
  fi
  aarch64-linux-gnu-g++ -O2 -std=c++17 -ffp-contract=off -I"$repo" -I"$repo/platform/neon" \
    -I"$repo/algocore/utils/inc" "${defs[@]}" \
    "$repo/bench/resize_bilinear/bench_resize_bilinear_insn.cpp" \
    "$root/aarch64/qel/libvrel_qel.a" "$root/aarch64/algocore/libvrel_algocore.a" \
    "${libs[@]}" -o "$root/aarch64/bench_resize_bilinear_insn"
}

guest_instructions() {
  qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH=$arm64_libs -plugin "$root/libinsn.so" \
    "$root/aarch64/bench_resize_bilinear_insn" "$@" 2>&1 >/dev/null |
    sed -n 's/^guest instructions: //p'
}

instruction_counts() {
  if ! qemu-aarch64 -h | grep -q -- '-plugin'; then
    echo "qemu-aarch64 has no plugin support: no instruction counts" >&2
    return 1
  fi
  gcc -shared -fPIC -O2 "$plugin_src" -o "$root/libinsn.so"
  local with_refs=0
  if install_arm64_packages && arm64_packages_present; then
    with_refs=1
  else
    echo "arm64 OpenCV/libyuv unavailable: counting this library's kernels only" >&2
  fi
  build_counting_program "$with_refs"

  local impls=(qel qel_generic)
  [[ $with_refs == 1 ]] && impls+=(opencv libyuv)
  echo
  echo "AArch64 guest instructions per resize (millions), ratio against OpenCV"
  printf '%-32s' case
  for impl in "${impls[@]}"; do printf ' %12s' "$impl"; done
  [[ $with_refs == 1 ]] && printf ' %8s %8s %8s' qel/cv gen/cv yuv/cv
  printf ' %8s\n' qel/gen
  local cases
  mapfile -t cases < <(qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH=$arm64_libs \
    "$root/aarch64/bench_resize_bilinear_insn" | awk '{print $2}')
  for name in "${cases[@]}"; do
    local base counts=()
    base=$(guest_instructions "$name" prepare)
    for impl in "${impls[@]}"; do
      counts+=($(( $(guest_instructions "$name" "$impl") - base )))
    done
    printf '%-32s' "$name"
    for n in "${counts[@]}"; do awk -v n="$n" 'BEGIN { printf " %12.3f", n / 1e6 }'; done
    if [[ $with_refs == 1 ]]; then
      for k in 0 1 3; do
        awk -v a="${counts[$k]}" -v b="${counts[2]}" 'BEGIN { printf " %8.2f", a / b }'
      done
    fi
    awk -v a="${counts[0]}" -v b="${counts[1]}" 'BEGIN { printf " %8.2f\n", a / b }'
  done
}

[[ ${SKIP_HOST:-0} == 1 ]] || host_timings
[[ ${SKIP_AARCH64:-0} == 1 ]] || instruction_counts
