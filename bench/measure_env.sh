# Sourced by the measurement scripts (bench/*/measure.sh): the repository, the
# build root (first argument, default build/bench), the counting plugin's
# source and the AArch64 sysroot.
repo=$(cd "$(dirname "$0")/../.." && pwd)
root=${1:-$repo/build/bench}
mkdir -p "$root"
root=$(cd "$root" && pwd)
plugin_src=${QEMU_INSN_PLUGIN_SRC:-$repo/../shared/tools/qemu-insn-count.c}
sysroot=/usr/aarch64-linux-gnu
