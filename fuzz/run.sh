#!/usr/bin/env bash
# Runs every fuzz target of a build for a fixed time, each on a copy of its
# seed corpus (fuzz/corpus/<target>), so the tree's corpus is left as it is.
#
#   fuzz/run.sh <build dir> <seconds per target> [--update-corpus]
#
# FUZZ_JOBS targets run at once (default 4); FUZZ_SEED fixes libFuzzer's
# random seed (default 0: a fresh one each run). A crash, leak, timeout or failed
# check stops that target; the script then prints its log and the input
# (left in <build dir>/fuzz-artifacts) and exits 1. --update-corpus merges
# what the run found into the tree's corpus, keeping one input per new
# coverage feature.
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=$2
update=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${FUZZ_JOBS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

# The stand-in network runtime is found by its bare name, like the real one.
export LD_LIBRARY_PATH=$build/znet/runtime${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

run_target() {
  local target=$1
  local corpus=$work/$target
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp -r "$root/fuzz/corpus/$target/." "$corpus/"
  fi
  if "$build/fuzz/$target" -max_total_time="$seconds" -seed="${FUZZ_SEED:-0}" -timeout=10 \
      -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" \
      >"$work/$target.log" 2>&1; then
    echo "$target: $(grep -m1 'stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') runs, clean"
  else
    echo "$target: FAILED"
    tail -n 60 "$work/$target.log"
    ls "$artifacts"/"$target"-* 2>/dev/null || true
    return 1
  fi
  if [ "$update" = "--update-corpus" ]; then
    mkdir -p "$root/fuzz/corpus/$target"
    "$build/fuzz/$target" -merge=1 "$root/fuzz/corpus/$target" "$corpus" >/dev/null 2>&1
  fi
}

mapfile -t targets < "$build/fuzz_targets.txt"
failed=0
running=0
for target in "${targets[@]}"; do
  [ -n "$target" ] || continue
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found a failure"
  exit 1
fi
echo "every fuzz target ran ${seconds} s clean"
