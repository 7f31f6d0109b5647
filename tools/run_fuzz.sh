#!/usr/bin/env bash
# Runs the fuzz targets of the readers, each for the given time, from the committed corpus and the
# corpus kept in the build folder. Fails when a target named does not exist (before any target
# runs), when a target ends with a finding or an error, or when it made no executions: a run that
# fuzzed nothing is no pass.
# Usage: tools/run_fuzz.sh BUILD_FOLDER SECONDS TARGET...
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: tools/run_fuzz.sh BUILD_FOLDER SECONDS TARGET..." >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
# Absolute paths: the targets work in a scratch folder of their own.
build="$(cd "$1" && pwd)"
seconds=$2
shift 2

available=""
for binary in "$build"/*_fuzz; do
  [ -x "$binary" ] && available="$available $(basename "$binary" _fuzz)"
done
if [ $# -eq 0 ]; then
  echo "no fuzz target named (FUZZ_TARGETS is empty); the targets are:$available" >&2
  exit 1
fi
unknown=""
for t in "$@"; do
  if ! [[ "$t" =~ ^[A-Za-z0-9_]+$ ]] || [ ! -x "$build/${t}_fuzz" ]; then unknown="$unknown $t"; fi
done
if [ -n "$unknown" ]; then
  echo "no such fuzz target:$unknown; the targets are:$available" >&2
  exit 1
fi

mkdir -p "$build/logs"
for t in "$@"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  log="$build/logs/$t.log"
  echo "fuzzing $t for $seconds s"
  status=0
  ASAN_OPTIONS=detect_leaks=0 OMP_NUM_THREADS=1 "$build/${t}_fuzz" \
    "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" \
    -max_total_time="$seconds" -max_len=8192 -artifact_prefix="$build/findings/$t/" \
    -print_final_stats=1 > "$log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|==|SUMMARY|ERROR)" "$log" || true
  if compgen -G "$build/findings/$t/crash-*" > /dev/null || compgen -G "$build/findings/$t/timeout-*" > /dev/null ||
     compgen -G "$build/findings/$t/oom-*" > /dev/null; then
    echo "finding in $t: $build/findings/$t" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "fuzz target $t ended with exit status $status; its output is in $log" >&2
    exit 1
  fi
  # libFuzzer's closing statistics give the number of inputs run, the committed corpus included.
  runs=$(awk '$1 == "stat::number_of_executed_units:" { n = $2 + 0 } END { print n + 0 }' "$log")
  if [ "$runs" -eq 0 ]; then
    echo "fuzz target $t made no executions; its output is in $log" >&2
    exit 1
  fi
done
