# Sourced after measure_env.sh by the measurement scripts that count AArch64
# guest instructions under qemu-user with the counting plugin. A counting
# program runs one operation per process:
#   PROGRAM                 lists its cases, one "INDEX NAME" per line;
#   PROGRAM CASE prepare    only allocates and fills the buffers;
#   PROGRAM CASE IMPL       runs the operation with one implementation.
# A count minus the "prepare" count leaves the operation alone.
arm64_libs=/usr/lib/aarch64-linux-gnu:/lib/aarch64-linux-gnu

arm64_packages_present() {
  dpkg -s libopencv-imgproc-dev:arm64 libyuv-dev:arm64 >/dev/null 2>&1
}

# Installs the arm64 OpenCV and libyuv from Debian multiarch when they are
# missing (needs root and the network).
install_arm64_packages() {
  arm64_packages_present && return 0
  echo "installing libopencv-imgproc-dev:arm64 libyuv-dev:arm64 (Debian multiarch)" >&2
  dpkg --add-architecture arm64 &&
    timeout 900 apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive timeout 1800 apt-get install -y -q \
      libopencv-imgproc-dev:arm64 libyuv-dev:arm64 >&2
}

# Builds the plugin and, when possible, installs the arm64 references.
# Sets with_refs to 1 when OpenCV and libyuv can be linked.
prepare_counting() {
  if ! qemu-aarch64 -h | grep -q -- '-plugin'; then
    echo "qemu-aarch64 has no plugin support: no instruction counts" >&2
    return 1
  fi
  gcc -shared -fPIC -O2 "$plugin_src" -o "$root/libinsn.so"
  with_refs=0
  if install_arm64_packages && arm64_packages_present; then
    with_refs=1
  else
    echo "arm64 OpenCV/libyuv unavailable: counting this library's kernels only" >&2
  fi
  cmake --preset aarch64 -B "$root/aarch64" >/dev/null
  cmake --build "$root/aarch64" -j4 --target vrel_qel vrel_algocore >/dev/null
}

# build_counting_program SOURCE OUTPUT: compiles one counting program against
# the AArch64 kernels (and the arm64 OpenCV and libyuv when with_refs is 1),
# with the flags the library is built with.
build_counting_program() {
  local source=$1 output=$2 defs=() libs=()
  if [[ $with_refs == 1 ]]; then
    defs=(-DVREL_BENCH_HAVE_OPENCV=1 -DVREL_BENCH_HAVE_LIBYUV=1 -I/usr/include/opencv4
          -I/usr/include/aarch64-linux-gnu/opencv4)
    libs=(-L/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,$arm64_libs
          -lopencv_imgproc -lopencv_core -lyuv)
  fi
  aarch64-linux-gnu-g++ -O2 -std=c++17 -ffp-contract=off -I"$repo" -I"$repo/platform/neon" \
    -I"$repo/algocore/utils/inc" -I"$(dirname "$source")" "${defs[@]}" "$source" \
    "$root/aarch64/qel/libvrel_qel.a" "$root/aarch64/algocore/libvrel_algocore.a" \
    "${libs[@]}" -o "$output"
}

# check_counting_program PROGRAM: runs "PROGRAM check" under qemu, which
# compares this library's fast bodies with its generic bodies (and prints the
# differences from the references), and stops the script when they differ,
# so that a fast wrong path is never counted.
check_counting_program() {
  echo
  qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH=$arm64_libs "$1" check || {
    echo "$(basename "$1"): the check failed; nothing counted" >&2
    exit 1
  }
}

# guest_instructions PROGRAM ARGS...: the guest instructions of one run.
guest_instructions() {
  local program=$1
  shift
  qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH=$arm64_libs -plugin "$root/libinsn.so" \
    "$program" "$@" 2>&1 >/dev/null | sed -n 's/^guest instructions: //p'
}

# instruction_table PROGRAM IMPL...: one row per case of PROGRAM, the count of
# every IMPL in millions (preparation subtracted), then each IMPL's ratio
# against opencv when opencv is among them, then qel/qel_generic when both
# are.
instruction_table() {
  local program=$1
  shift
  local impls=("$@") ref=-1 qel=-1 gen=-1 k
  for k in "${!impls[@]}"; do
    case ${impls[$k]} in
      opencv) ref=$k ;;
      qel) qel=$k ;;
      qel_generic) gen=$k ;;
    esac
  done
  printf '%-36s' case
  for k in "${!impls[@]}"; do printf ' %12s' "${impls[$k]}"; done
  if ((ref >= 0)); then
    for k in "${!impls[@]}"; do ((k != ref)) && printf ' %9s' "${impls[$k]:0:5}/cv"; done
  fi
  ((qel >= 0 && gen >= 0)) && printf ' %8s' qel/gen
  echo
  local cases name
  mapfile -t cases < <(qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH=$arm64_libs "$program" |
    awk '{print $2}')
  for name in "${cases[@]}"; do
    local base counts=()
    base=$(guest_instructions "$program" "$name" prepare)
    for k in "${!impls[@]}"; do
      counts+=($(( $(guest_instructions "$program" "$name" "${impls[$k]}") - base )))
    done
    printf '%-36s' "$name"
    for n in "${counts[@]}"; do awk -v n="$n" 'BEGIN { printf " %12.3f", n / 1e6 }'; done
    if ((ref >= 0)); then
      for k in "${!impls[@]}"; do
        ((k != ref)) &&
          awk -v a="${counts[$k]}" -v b="${counts[$ref]}" 'BEGIN { printf " %9.2f", a / b }'
      done
    fi
    ((qel >= 0 && gen >= 0)) &&
      awk -v a="${counts[$qel]}" -v b="${counts[$gen]}" 'BEGIN { printf " %8.2f", a / b }'
    echo
  done
}
