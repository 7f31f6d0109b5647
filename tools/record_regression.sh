#!/usr/bin/env bash
# Regression check of the model run: runs a set of basins with the built program and keeps a
# checksum of every result file (and of the console output), so that a change meant to leave every
# result as it is can be checked byte for byte against the files of an earlier build.
#
#   tools/record_regression.sh record [BUILD]   write the checksums to $REGRESSION_DIR/baseline.txt
#   tools/record_regression.sh check  [BUILD]   compare a new set of checksums with them
#   tools/record_regression.sh                  the same as check
#
# Without a recorded $REGRESSION_DIR/baseline.txt, check compares with tools/regression_baseline.txt:
# the checksums recorded on the development machine (g++ 12, glibc's libm, x86-64), recorded anew
# after the firn conversion was made to leave the zone snow depth of its step as it is (the only
# results that changed then: the level-3 tables and monitor files of the fixture and hourly runs and
# the snow depths of the team calibration runs). Another compiler or libm may round a few results
# apart.
#
# BUILD defaults to build/: a release build with the tests (make build), which holds the program
# talven and the basin writer write_regression_basins (tools/write_regression_basins.cpp, a
# target of the project); without either the script says which is missing. REGRESSION_DIR defaults
# to ../perf-baseline beside the working tree; the generated basins are kept there too (630 MB; up
# to 1.05 GB with the working folder of the hourly run at level 3 while it runs), outside the
# sources. Every refusal comes before that folder is made.
# REGRESSION_THREADS lists the thread counts (default "1 2 8"): every run below is made once per
# count, and the results of every count must be those of the first. A baseline holds the runs of
# the counts it was recorded with (tools/regression_baseline.txt: 1, 2 and 8), so check compares
# the counts that both hold (tools/compare_regression.sh) and names those it could not compare;
# a REGRESSION_THREADS without any count of the baseline is refused before anything runs, and in
# record as in check a list without a count, with a word that is no count or with a count twice.
#
# The runs:
#   example        the bundled example basin at output levels 0 to 3 (level 3 with the zone tables)
#   fixture        tests/fixtures/basin_small (glacier, lake, diversion, snow transfer across the
#                  end of the hydrological year, additional inflow, grid files) at levels 0 to 3,
#                  and with only subbasin 2 simulated and subbasin 1 fed from the QSim file
#   hourly         the synthetic 16 x 300 basin of the benchmarks (ten snow classes, glaciers,
#                  lakes), 12 days of hourly steps around the end of September, level 3 with
#                  the zone tables, and run mode 2 over two months
#   daily          the same basin with daily steps, two years at level 2
#   *-team-*       the hourly, daily and fixture basins loaded and run inside the basin writer on
#                  exactly the count's threads, with the discharge of every step kept in
#                  output/qsim.bin (and in calibration runs the snow depths in output/snowdepth.bin)
# The program runs are started with OMP_NUM_THREADS set to the count: the synthetic basin (4800
# zones) runs on that many threads (no more than the processors), the example and the fixture
# basin (5 zones each) on one thread whatever is asked, by the program's team rule (a basin of
# fewer than 64 zones runs on one thread); only the runs inside the basin writer put the fixture
# basin on a team. Checksums are per run and file; the lines that carry the clock
# time of the run are dropped from the runoff, statistics and runoff-depth files and from the
# console output, as is the console's "Time elapsed" line.
set -euo pipefail

# No first argument at all means check; any first argument other than record or check, an empty
# one too, is refused: a mistyped mode (or --help) would otherwise start the whole check, minutes
# of runs and hundreds of megabytes written.
mode=check
[ $# -eq 0 ] || mode=$1
if [ "$mode" != record ] && [ "$mode" != check ]; then
  echo "usage: tools/record_regression.sh [record|check] [BUILD]   (no mode '$mode'; without a mode: check)" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/clock_stamp.sh"
build_given="${2:-$root/build}"
base="${REGRESSION_DIR:-$(dirname "$root")/perf-baseline}"
threads_list="${REGRESSION_THREADS:-1 2 8}"

# Every refusal comes before anything is built, written or made, REGRESSION_DIR included.
refuse_threads() {
  echo "REGRESSION_THREADS=\"$threads_list\" $*" >&2
  exit 2
}
# The thread counts, for record as for check: each a whole number from 1 written without a leading
# 0, as the checksum lines carry it and the comparison reads it, each once (a count made twice
# would double its checksum lines), and at least one (record would write an empty baseline).
counts=" "
for t in $threads_list; do
  [[ "$t" =~ ^[1-9][0-9]*$ ]] ||
    refuse_threads "holds '$t', which is no thread count: list whole numbers from 1, such as \"1 2 8\""
  [[ "$counts" != *" $t "* ]] || refuse_threads "names the thread count $t twice: list each count once"
  counts="$counts$t "
done
[ "$counts" != " " ] || refuse_threads "holds no thread count: list at least one, such as \"1 2 8\", or leave it unset"
if [ "$mode" = check ]; then
  reference="$base/baseline.txt"
  [ -f "$reference" ] || reference="$root/tools/regression_baseline.txt"
  # Minutes of runs that nothing could be compared with are no check.
  baseline_counts="$(bash "$root/tools/compare_regression.sh" --counts "$reference")"
  common=""
  for t in $threads_list; do
    if [[ " $baseline_counts " == *" $t "* ]]; then common="$common $t"; fi
  done
  [ -n "$common" ] ||
    refuse_threads "holds none of the thread counts of the baseline $reference ($baseline_counts): nothing" \
                   "could be compared with it; list at least one of them"
fi
# The program and the basin writer come from a release build with the tests (make build).
if [ ! -d "$build_given" ]; then
  echo "no build folder $build_given: build the program and the basin writer first with make build" \
       "(a release build in build/), or name the folder of such a build as the second argument" >&2
  exit 2
fi
build="$(cd "$build_given" && pwd)"
talven="$build/talven"
writer="$build/write_regression_basins"
for program in "$talven" "$writer"; do
  if [ ! -x "$program" ]; then
    echo "no program $program: the check needs the program talven and the basin writer" \
         "write_regression_basins of a release build with the tests (make build); build them first" >&2
    exit 2
  fi
done

mkdir -p "$base"
basins="$base/basins"
# Progress goes to standard error, a line as each step starts (each basin written, each run);
# standard output keeps the summary and the comparison.

if [ ! -d "$basins/fixture" ]; then
  echo "writing the basin fixture in $basins/fixture" >&2
  mkdir -p "$basins"
  cp -r "$root/tests/fixtures/basin_small" "$basins/fixture"
  rm -f "$basins/fixture/output/.gitkeep"
  "$writer" fixture "$basins/fixture"
fi
for b in hourly daily; do
  if [ ! -d "$basins/$b" ]; then
    echo "writing the basin $b in $basins/$b" >&2
    "$writer" "$b" "$basins/$b"
  fi
done

SINGLE_RUN=$'1\ny\n1\n1\n1\n0\n\n'
RUN_MODE_2=$'1\ny\n3\n0\n\n'
# Subbasin 2 alone, subbasin 1 from the QSim file.
QSIM_RUN=$'2\n1\n2\ny\n1\ny\n1\n1\n1\n0\n\n'

work="$base/work-$mode"
sums="$base/$mode.txt"
[ "$mode" = record ] && sums="$base/baseline.txt"
: > "$sums"

set_default() {  # folder key value: replaces the value line that follows the key
  python3 - "$1/input/defaults.txt" "$2" "$3" <<'EOF'
import sys
path, key, value = sys.argv[1:]
lines = open(path).read().split('\n')
i = lines.index(key)
lines[i + 1] = value
open(path, 'w').write('\n'.join(lines))
EOF
}

default_value() {
  awk -v k="$2" 'f { print; exit } $0 == k { f = 1 }' "$1/input/defaults.txt"
}

# run NAME SOURCE ANSWERS THREADS [setup commands...]: a fresh working folder, the run, checksums
run() {
  local name="$1" source="$2" answers="$3" threads="$4"
  local dir="$work/$name-t$threads"
  echo "run $name, threads=$threads" >&2
  rm -rf "$dir"
  mkdir -p "$dir/output"
  cp -r "$source/input" "$dir/"
  [ -d "$source/output/grid" ] && cp -r "$source/output/grid" "$dir/output/"
  shift 4
  while [ $# -gt 0 ]; do
    eval "$1"
    shift
  done
  local status=0
  if [ -n "$answers" ]; then
    (cd "$dir" && OMP_NUM_THREADS="$threads" "$talven" <<<"$answers" > console.txt 2> errors.txt) || status=$?
  else
    : > "$dir/console.txt"
    : > "$dir/errors.txt"
  fi
  echo "$name threads=$threads status $status" >> "$sums"
  local stamped=" $(default_value "$dir" RUNOFFFILE) $(default_value "$dir" STATSFILE) rundepth.txt "
  (cd "$dir/output" && find . -type f | LC_ALL=C sort | while read -r f; do
    local n="${f#./}"
    if [[ "$stamped" == *" $n "* ]]; then
      sum=$(grep -Ev "$CLOCK_STAMP" "$f" | sha256sum | cut -c1-64)
    else
      sum=$(sha256sum < "$f" | cut -c1-64)
    fi
    echo "$name threads=$threads $n $sum"
  done) >> "$sums"
  local console
  console=$({ grep -hEv "Time elapsed|$CLOCK_STAMP" "$dir/console.txt" "$dir/errors.txt" ||
              true; } | sha256sum | cut -c1-64)
  echo "$name threads=$threads console $console" >> "$sums"
  rm -rf "$dir"
}

mkdir -p "$work"
# The grid folders of the fixture's grid files.
mkdir -p "$basins/fixture/output/grid"
for g in snowfall MELT SWE Sublimation EVAPOAkt SoilMoist SurFlow InterFlow GWnew EVAPOPot Prec LT; do
  mkdir -p "$basins/fixture/output/grid/$g"
done

for t in $threads_list; do
  for level in 0 1 2 3; do
    oc=0; [ "$level" = 3 ] && oc=2
    run "example-level$level" "$root/example" "$SINGLE_RUN" "$t" \
        "set_default \$dir OUTPUTTYPE $level" "set_default \$dir OUTCONTROL $oc"
    run "fixture-level$level" "$basins/fixture" "$SINGLE_RUN" "$t" \
        "set_default \$dir OUTPUTTYPE $level" "set_default \$dir OUTCONTROL $oc"
  done
  run "fixture-qsim" "$basins/fixture" "$QSIM_RUN" "$t" "set_default \$dir OUTPUTTYPE 2"
  run "hourly-level3" "$basins/hourly" "$SINGLE_RUN" "$t" \
      "$writer defaults \$dir hourly 2001-9-25-0 2001-10-6-23 3 2"
  run "hourly-mode2" "$basins/hourly" "$RUN_MODE_2" "$t" \
      "$writer defaults \$dir hourly 2001-8-20-0 2001-10-20-23 0 0"
  run "daily-level2" "$basins/daily" "$SINGLE_RUN" "$t" \
      "$writer defaults \$dir daily 1999-1-1-0 2000-12-31-0 2 0"
  # In-process runs on exactly t threads (the program itself runs small basins and runs on a busy
  # machine on fewer threads than allowed).
  run "hourly-team-level2" "$basins/hourly" "" "$t" \
      "$writer defaults \$dir hourly 2001-9-25-0 2001-10-6-23 2 0" "$writer run \$dir $t 0"
  run "daily-team-mode2" "$basins/daily" "" "$t" \
      "$writer defaults \$dir daily 1999-1-1-0 2000-12-31-0 0 0" "$writer run \$dir $t 2"
  # Runs without step outputs on a team: calibration runs (snow depths kept) across the end of the
  # hydrological year, of the synthetic basin and of the fixture basin (with its QSim variant).
  run "hourly-team-mode1" "$basins/hourly" "" "$t" \
      "$writer defaults \$dir hourly 2001-9-25-0 2001-10-6-23 0 0" "$writer run \$dir $t 1"
  run "fixture-team-mode1" "$basins/fixture" "" "$t" "$writer run \$dir $t 1"
  run "fixture-team-mode2-qsim" "$basins/fixture" "" "$t" "$writer run \$dir $t 2 qsim"
done

# Every run's files are the same for every thread count.
status=0
first="${threads_list%% *}"
for t in $threads_list; do
  if ! diff <(grep " threads=$first " "$sums" | sed "s/ threads=$first / /") \
            <(grep " threads=$t " "$sums" | sed "s/ threads=$t / /") > /dev/null; then
    echo "results with $t threads differ from those with $first" >&2
    status=1
  fi
done
echo "$(wc -l < "$sums") checksums in $sums"
if [ "$mode" = check ]; then
  bash "$root/tools/compare_regression.sh" "$reference" "$sums" || status=1
fi
exit $status
