#!/usr/bin/env bash
# Runs the fuzz targets of the readers, either each for the given time, from the committed corpus
# and the inputs that earlier runs kept in the build folder's corpus (where new inputs are kept), or
# (`inputs`, make test's fuzz step) each for its own number of inputs listed below, from the
# committed corpus alone, new inputs kept only while the run lasts: with a fixed seed
# (TALVEN_FUZZ_SEED) every such run makes the same inputs in the same order, on a fast machine as
# on a slow one (with the same clang). Each target sets the longest input it is given itself (its
# -max_len), just above the bounds of its reader, and inputs grow to it from the start
# (-len_control=0: libFuzzer would otherwise let them grow from the largest seed only slowly); a
# target says at its end the largest input it ran and how many inputs reached each bound. Fails
# before any target runs when the time is neither a whole number of seconds nor `inputs`, when a
# target named does not exist, or with `inputs` when a target has no number of inputs below; fails
# when a target ends with a finding or an error, or when it made no executions: a run that fuzzed
# nothing is no pass. A finding stays in the findings folder until it is removed, and fails every
# later run of its target too (a run of other targets alone does not look at it): the message
# tells the findings of this run from those left there by an earlier one.
# Usage: tools/run_fuzz.sh BUILD_FOLDER SECONDS|inputs TARGET...
#        tools/run_fuzz.sh --check SECONDS|inputs TARGET...   (the time and the names alone: make
#                                                              checks them before building)
set -euo pipefail
# --check with the time left out (an empty time passed on unquoted) checks an empty time.
if [ $# -eq 1 ] && [ "$1" = --check ]; then set -- --check ""; fi
if [ $# -lt 2 ]; then
  echo "usage: tools/run_fuzz.sh BUILD_FOLDER SECONDS|inputs TARGET..." >&2
  exit 2
fi
# libFuzzer takes 0 as no limit and reads no more than an int: 1 to 999999999 seconds.
if [ "$2" != inputs ] && ! [[ "$2" =~ ^[1-9][0-9]{0,8}$ ]]; then
  echo "the fuzzing time must be a whole number of seconds from 1 to 999999999 (FUZZ_SECONDS), not '$2'" >&2
  exit 2
fi
# TALVEN_FUZZ_SEED (make test sets it): libFuzzer's seed of its random choices, the same for every
# target; unset or empty, libFuzzer takes a new one each run.
seed=()
if [ -n "${TALVEN_FUZZ_SEED:-}" ]; then
  if ! [[ "$TALVEN_FUZZ_SEED" =~ ^[1-9][0-9]{0,8}$ ]]; then
    echo "the fuzzing seed must be a whole number from 1 to 999999999 (TALVEN_FUZZ_SEED), not '$TALVEN_FUZZ_SEED'" >&2
    exit 2
  fi
  seed=(-seed="$TALVEN_FUZZ_SEED")
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=$1
seconds=$2
shift 2

# The targets are the fuzz sources of tests/fuzz (the build makes one target of each).
available=""
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
  [ -f "$source" ] && available="$available $(basename "$source" _fuzz.cpp)"
done
if [ $# -eq 0 ]; then
  echo "no fuzz target named (FUZZ_TARGETS is empty); the targets are:$available" >&2
  exit 1
fi
unknown=""
for t in "$@"; do
  if ! [[ "$t" =~ ^[A-Za-z0-9_]+$ ]] || [[ "$available " != *" $t "* ]]; then unknown="$unknown $t"; fi
done
if [ -n "$unknown" ]; then
  echo "no such fuzz target:$unknown; the targets are:$available" >&2
  exit 1
fi

# The inputs of each target in make test's fuzz step (`inputs`), the committed seeds included:
# what each made in 10 seconds with the seed 1 on the development machine (8 processors at a load
# average of about 30 from other builds and tests; 14 December 2026): the step takes about as long
# as when it ran each target for 10 seconds. A new target needs its number here.
declare -A test_inputs=(
  [console_answers]=600
  [data_file]=100
  [free_reader]=600
  [inflow_files]=140
  [monthly_temperature]=80
  [parameter_file]=600
  [radiation_table]=140
  [selection_table]=400
  [settings_files]=140
  [state_file]=170
  [zone_values]=130
  [zones_for_cells]=50
)
if [ "$seconds" = inputs ]; then
  missing=""
  for t in "$@"; do [ -n "${test_inputs[$t]:-}" ] || missing="$missing $t"; done
  if [ -n "$missing" ]; then
    echo "no number of inputs for make test in tools/run_fuzz.sh for the fuzz target:$missing" >&2
    exit 1
  fi
fi
[ "$mode" != --check ] || exit 0

# Absolute paths: the targets work in a scratch folder of their own.
build="$(cd "$mode" && pwd)"
for t in "$@"; do
  if [ ! -x "$build/${t}_fuzz" ]; then
    echo "the fuzz target $t is not built in $build (no $build/${t}_fuzz)" >&2
    exit 1
  fi
done

# The findings of a target: the inputs that crashed, hung or ran out of memory, as libFuzzer keeps
# them ("${@:2}": further tests of find).
findings() {
  find "$build/findings/$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
       "${@:2}" | LC_ALL=C sort
}
mkdir -p "$build/logs"
# Each target works in a folder of its own in the temporary folder and removes it when it ends;
# libFuzzer ends a target at once on a finding, without that clean-up, so the targets are given a
# temporary folder of this run's own, removed when the script ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talven-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Findings written after this mark are this run's; those there before were left by an earlier run.
started="$build/logs/.run-started"
: > "$started"
earlier=()
for t in "$@"; do
  mkdir -p "$build/findings/$t"
  [ "$seconds" = inputs ] || mkdir -p "$build/corpus/$t"
  mapfile -t -O "${#earlier[@]}" earlier < <(findings "$t")
done
if [ ${#earlier[@]} -gt 0 ]; then
  echo "findings left by an earlier run (they fail this run too; remove each once its fault is mended):"
  printf '  %s\n' "${earlier[@]}"
fi
for t in "$@"; do
  log="$build/logs/$t.log"
  # The first corpus folder receives the new inputs: the build folder's, or with `inputs` a fresh
  # one in this run's scratch folder, so that every such run starts from the committed seeds alone.
  # With `inputs` libFuzzer does not take the operands of the comparisons a target makes into its
  # mutations (-use_cmp=0): addresses of memory are among them, which differ from run to run
  # (address randomization) and would lead it to other inputs.
  if [ "$seconds" = inputs ]; then
    echo "fuzzing $t for ${test_inputs[$t]} inputs"
    kept="$scratch/corpus-$t"
    mkdir "$kept"
    limit=(-runs="${test_inputs[$t]}" -use_cmp=0)
  else
    echo "fuzzing $t for $seconds s"
    kept="$build/corpus/$t"
    limit=(-max_total_time="$seconds")
  fi
  status=0
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=0 OMP_NUM_THREADS=1 "$build/${t}_fuzz" \
    "$kept" "$root/tests/fuzz/corpus/$t" \
    "${limit[@]}" -artifact_prefix="$build/findings/$t/" \
    -len_control=0 -print_final_stats=1 "${seed[@]}" > "$log" 2>&1 || status=$?
  # The closing statistics, and what the target counted: the largest input and the inputs that
  # reached each of its bounds.
  grep -E "^(stat::number_of_executed_units|bounds reached|==|SUMMARY|ERROR)" "$log" || true
  mapfile -t new < <(findings "$t" -newer "$started")
  if [ ${#new[@]} -gt 0 ]; then
    echo "finding of this run in $t (its output is in $log):" >&2
    printf '  %s\n' "${new[@]}" >&2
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
if [ ${#earlier[@]} -gt 0 ]; then
  echo "no finding in this run, but the findings left by an earlier run are still there:" >&2
  printf '  %s\n' "${earlier[@]}" >&2
  exit 1
fi
