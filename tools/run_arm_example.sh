#!/usr/bin/env bash
# The ARM step of make test: runs the program built for 64-bit ARM (aarch64) under qemu's
# user-mode emulator and compares it with the program of this machine (x86-64) on the bundled
# example basin.
#  1. The check of the floating-point mode, built for ARM (fp_mode_check), under the emulator: the
#     mode must make denormals count as zero there too.
#  2. The example, as make example runs it (a copy of example/input, an empty output/, the answers
#     of example/answers.txt), once with each program, in scratch folders of its own: both runs
#     must end with exit status 0.
#  3. The statistics rows of the two runs (the statistics file, one row per subbasin, four
#     decimals) are shown one above the other and compared value by value: they pass when every
#     value is the same or differs by one unit in its fourth decimal, as a different last bit of a
#     function of the mathematical library (exp, log, pow) on one machine can make a value round
#     the other way; a larger difference fails. Then how many of the result files are the same
#     byte for byte (but for the lines with the clock time of the run), for information.
# Each run under the emulator has a time limit far above what it takes (the check a tenth of a
# second, the example 2 to 15 seconds on a machine of 8 processors at a load average of 20 to 30):
# a run that has not ended by then is stopped and fails the step with a line naming the limit, so
# that an emulator that hangs holds neither make test nor the CI.
# Usage: tools/run_arm_example.sh ARM_BUILD_FOLDER path/to/talven
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="tools/run_arm_example.sh ARM_BUILD_FOLDER"
if [ $# -ne 2 ]; then
  echo "usage: $usage path/to/talven" >&2
  exit 2
fi
# The program of this machine, checked as make example checks it (talven is its absolute path).
source "$root/tools/program_argument.sh"
program_argument "$usage" "$2"
native=$talven
# A relative name that begins with a dash, as a path from the current folder.
arm_build=$1
case $arm_build in -*) arm_build="./$arm_build" ;; esac
for program in "$arm_build/talven" "$arm_build/fp_mode_check"; do
  if [ ! -f "$program" ] || [ ! -x "$program" ]; then
    echo "$program is missing or cannot be run: build it first (make arm-build)" >&2
    exit 2
  fi
done
arm_build=$(cd -- "$arm_build" && pwd)
source "$root/tools/example_folder.sh"
source "$root/tools/clock_stamp.sh"
source "$root/tools/emulator.sh"
check_limit=60
example_limit=300

status=0
emulate "$check_limit" "$arm_build/fp_mode_check" < /dev/null || status=$?
if [ "$status" -eq 124 ]; then
  echo "FAILED: the check of the floating-point mode did not end within $check_limit s under qemu-aarch64" \
       "(stopped there)" >&2
  exit 1
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/talven-arm.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A relative TMPDIR is taken from the folder the script starts in, which the runs leave.
case $work in /*) ;; *) work="$PWD/$work" ;; esac
# Waiting threads sleep instead of spinning, as in make example; results do not depend on it.
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"
run() {
  local name=$1
  shift
  make_example_folder "$root" "$work/$name"
  local status=0
  (cd "$work/$name" && "$@" < "$root/example/answers.txt" > "$work/$name.console" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] && [ "$name" = aarch64 ]; then
      echo "FAILED: the example run on aarch64 did not end within $example_limit s under qemu-aarch64" \
           "(stopped there); the end of its console:" >&2
    else
      echo "the example run on $name ended with exit status $status; the end of its console:" >&2
    fi
    tail -n 20 "$work/$name.console" >&2
    exit 1
  fi
}
start=$(date +%s)
run x86-64 "$native"
run aarch64 emulate "$example_limit" "$arm_build/talven"
echo "example run under qemu-aarch64 ended with exit status 0 (both runs: $(($(date +%s) - start)) s)"

# The header line and the subbasin rows of the statistics file of a run (its lines end in CR LF).
statistics_rows() {
  local files=("$work/$1"/output/stats_*.txt)
  awk '{ sub(/\r$/, "") } /^  sb /{ rows = 1; print; next } rows && /^[0-9][0-9][0-9][0-9] /' "${files[0]}"
}
statistics_rows x86-64 > "$work/x86-64.rows"
statistics_rows aarch64 > "$work/aarch64.rows"
if [ "$(wc -l < "$work/x86-64.rows")" -lt 2 ]; then
  echo "the statistics file of the x86-64 run holds no subbasin row" >&2
  exit 1
fi
echo "statistics rows, x86-64 then aarch64:"
paste -d '\n' "$work/x86-64.rows" "$work/aarch64.rows"
# The largest difference of a value, in units of the fourth decimal.
largest=$(paste -d '\n' "$work/x86-64.rows" "$work/aarch64.rows" | awk '
  NR % 2 == 1 { n = split($0, a); next }
  /^  sb / { next }
  {
    if (NF != n) { bad = "rows"; exit }
    for (i = 2; i <= NF; i++) {
      if (a[i] == $i) continue
      # A value that is no number (NaN, Infinity, asterisks) counts only where both are the same text.
      if (a[i] !~ /^-?[0-9]+\.[0-9]+$/ || $i !~ /^-?[0-9]+\.[0-9]+$/) { bad = "text"; exit }
      d = a[i] - $i; if (d < 0) d = -d; d = d * 10000; if (d > m) m = d
    }
  }
  END { if (bad != "") print bad; else printf "%.0f\n", m + 0 }')
if [ "$largest" = rows ]; then
  echo "FAILED: the statistics rows of the two runs hold different numbers of values" >&2
  exit 1
elif [ "$largest" = text ]; then
  echo "FAILED: a value of the statistics rows is no number (NaN, infinity, asterisks) in one run and" \
       "another text in the other" >&2
  exit 1
elif [ "$largest" = 0 ]; then
  echo "statistics rows: every value the same on aarch64 as on x86-64"
elif [ "$largest" -le 1 ]; then
  echo "statistics rows: the same but for one unit in the fourth decimal of some values (taken: a last" \
       "bit of the mathematical library's functions can round a value the other way)"
else
  echo "FAILED: a value of the statistics rows differs by $largest units of its fourth decimal between" \
       "aarch64 and x86-64, more than the one unit taken" >&2
  exit 1
fi
# The result files, the lines that carry the clock time of the run (the runoff and statistics
# files) left out.
same=0
total=0
differing=()
for file in "$work/x86-64/output"/*; do
  total=$((total + 1))
  name=$(basename "$file")
  if [ ! -f "$work/aarch64/output/$name" ]; then
    differing+=("$name (missing)")
  elif cmp -s "$file" "$work/aarch64/output/$name" ||
     cmp -s <(grep -aEv "$CLOCK_STAMP" "$file") <(grep -aEv "$CLOCK_STAMP" "$work/aarch64/output/$name"); then
    same=$((same + 1))
  else
    differing+=("$name")
  fi
done
echo "result files the same byte for byte on both (lines with the clock time left out): $same of" \
     "$total${differing[*]:+ (differing: ${differing[*]})}"
