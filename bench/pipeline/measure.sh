#!/usr/bin/env bash
# Runs both pipeline measurements and prints their tables:
#   1. host timings (Google Benchmark; x86-64 goes through the NEON emulation
#      layer): per stage, the library with the stand-in runtime, the stand-in
#      alone and the difference;
#   2. AArch64 guest instruction counts under qemu-user with the counting
#      plugin: for every case and stage one process that stops after the stage
#      and one that makes only the stand-in's calls up to it (its journal of
#      the same cycle replayed); a stage's count is the difference to the run
#      that stops one stage earlier, and the library's own count is the
#      library run's minus the stand-in run's.
#
#   bench/pipeline/measure.sh [BUILD_ROOT]        (default: build/bench)
# Environment: QEMU_INSN_PLUGIN_SRC (the plugin source, default
# ../shared/tools/qemu-insn-count.c beside the repository), BENCH_MIN_TIME
# (seconds per host benchmark, default 2), SKIP_HOST=1, SKIP_AARCH64=1.
set -euo pipefail

source "$(dirname "$0")/../measure_env.sh"
a64=$root/aarch64-pipeline
program=$a64/pipeline/bench_pipeline_insn
journals=$root/pipeline-journals
# Targets of the library's own work, in millions of guest instructions: per
# face for the single upright face and for every case, the rolled face
# against the upright one of the same paste box, and camera mode 1's
# half-size preparation.
upright_case=faces_1
upright_target=45
per_face_target=90
rolled_case=faces_1_rolled_30
rolled_ratio_target=2
half_size_target=60

host_timings() {
  cmake --preset host -B "$root/host" >/dev/null
  cmake --build "$root/host" -j3 --target bench_pipeline vrel_znet_runtime >/dev/null
  LD_LIBRARY_PATH="$root/host/znet/runtime" "$root/host/bench/pipeline/bench_pipeline" \
    --benchmark_color=false --benchmark_min_time="${BENCH_MIN_TIME:-2}"
}

# The project without its tests and the counting program, for AArch64.
build_counting_program() {
  cmake -S "$repo/bench/pipeline/aarch64" -B "$a64" -G Ninja \
    --toolchain "$repo/cmake/aarch64-linux-gnu.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2 >/dev/null
  cmake --build "$a64" -j3 --target bench_pipeline_insn vrel_znet_runtime >/dev/null
}

# The counting program under qemu with the stand-in on its library path;
# extra qemu options first, then "--" and the program's arguments.
guest() {
  local options=()
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  shift
  qemu-aarch64 -L "$sysroot" -E "LD_LIBRARY_PATH=$sysroot/lib:$a64/znet/runtime" \
    "${options[@]}" "$program" "$@"
}

# Guest instructions of one run; the run's messages and a failure on error.
guest_instructions() {
  local log
  log=$(guest -plugin "$root/libinsn.so" -- "$@" 2>&1 >/dev/null) || {
    echo "bench_pipeline_insn $*: $log" >&2
    return 1
  }
  sed -n 's/^guest instructions: //p' <<<"$log"
}

millions() { awk -v n="$1" 'BEGIN { printf " %10.3f", n / 1e6 }'; }

instruction_counts() {
  if ! qemu-aarch64 -h | grep -q -- '-plugin'; then
    echo "qemu-aarch64 has no plugin support: no instruction counts" >&2
    return 1
  fi
  gcc -shared -fPIC -O2 "$plugin_src" -o "$root/libinsn.so"
  build_counting_program
  mkdir -p "$journals"

  local -A lib standin
  local lines cases=()
  mapfile -t lines < <(guest -- 2>/dev/null)
  for line in "${lines[@]}"; do
    read -r -a words <<<"$line"
    local name=${words[0]}
    cases+=("$name")
    guest -- "$name" journal "$journals/$name.txt" >/dev/null 2>"$journals/$name.log" || {
      cat "$journals/$name.log" >&2
      return 1
    }
    faces_of[$name]=${words[1]}
    stages_of[$name]="${words[*]:2}"
    for stage in "${words[@]:2}"; do
      lib[$name/$stage]=$(guest_instructions "$name" "$stage")
      standin[$name/$stage]=$(guest_instructions "$name" standin "$stage" "$journals/$name.txt")
    done
  done

  echo
  echo "AArch64 guest instructions per stage (millions): the library's own work"
  echo "(library run minus stand-in run), the stand-in's work that was subtracted, and both"
  printf '%-26s %-10s %10s %10s %10s\n' case stage own standin with_standin
  for name in "${cases[@]}"; do
    read -r -a stages <<<"${stages_of[$name]}"
    local previous=${stages[0]} own_photo=0 faces=${faces_of[$name]}
    for stage in "${stages[@]:1}"; do
      local l=$(( lib[$name/$stage] - lib[$name/$previous] ))
      local s=$(( standin[$name/$stage] - standin[$name/$previous] ))
      printf '%-26s %-10s' "$name" "$stage"
      millions $(( l - s )); millions "$s"; millions "$l"; echo
      case $stage in
        stage_one|stage_two|paste) own_photo=$(( own_photo + l - s )) ;;
        half_size)
          awk -v n=$(( l - s )) -v t=$half_size_target 'BEGIN {
            printf "%-26s %-10s %10.3f   target %d: %s\n", "", "check", n / 1e6, t,
                   n / 1e6 < t ? "met" : "NOT met" }' ;;
      esac
      previous=$stage
    done
    if [[ ${stages[*]} == *stage_two* && $faces -gt 0 ]]; then
      per_face[$name]=$(( own_photo / faces ))
      local target=$per_face_target
      [[ $name == "$upright_case" ]] && target=$upright_target
      awk -v n=$own_photo -v f="$faces" -v t="$target" 'BEGIN {
        printf "%-26s %-10s %10.3f   (stage one + stage two + paste) / %d faces, target <= %d: %s\n",
               "", "per_face", n / f / 1e6, f, t, n / f / 1e6 <= t ? "met" : "NOT met" }'
    fi
  done
  rolled_check
}

# The rolled face's per-face figure against the upright face's of the same
# paste box.
rolled_check() {
  [[ -n ${per_face[$rolled_case]:-} && -n ${per_face[$upright_case]:-} ]] || return 0
  awk -v r="${per_face[$rolled_case]}" -v u="${per_face[$upright_case]}" \
    -v t=$rolled_ratio_target -v rc=$rolled_case -v uc=$upright_case 'BEGIN {
      printf "\n%s per face / %s per face: %.3f / %.3f = %.2f, target <= %d: %s\n",
             rc, uc, r / 1e6, u / 1e6, r / u, t, r <= t * u ? "met" : "NOT met" }'
}

declare -A stages_of faces_of per_face
[[ ${SKIP_HOST:-0} == 1 ]] || host_timings
[[ ${SKIP_AARCH64:-0} == 1 ]] || instruction_counts
