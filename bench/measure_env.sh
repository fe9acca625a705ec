# Sourced by the measurement scripts (bench/*/measure.sh): the repository, the
# build root (first argument, default build/bench), the counting plugin's
# source and the AArch64 sysroot.
repo=$(cd "$(dirname "$0")/../.." && pwd)
root=${1:-$repo/build/bench}
mkdir -p "$root"
root=$(cd "$root" && pwd)
plugin_src=${QEMU_INSN_PLUGIN_SRC:-$repo/../shared/tools/qemu-insn-count.c}
sysroot=/usr/aarch64-linux-gnu

# host_timings FAMILY: builds bench/FAMILY's Google Benchmark program
# bench_FAMILY with the host preset and runs it (BENCH_MIN_TIME seconds per
# benchmark, default 0.5).
host_timings() {
  local family=$1
  cmake --preset host -B "$root/host" >/dev/null
  cmake --build "$root/host" -j4 --target "bench_$family" >/dev/null
  "$root/host/bench/$family/bench_$family" --benchmark_color=false \
    --benchmark_min_time="${BENCH_MIN_TIME:-0.5}"
}
