#!/usr/bin/env bash
# Compares the checksums of a regression check with those of a baseline (record_regression.sh):
#
#   tools/compare_regression.sh BASELINE CHECKSUMS
#
# Both files hold lines "RUN threads=N FILE CHECKSUM", the runs of each thread count N together.
# Only the thread counts found in both files are compared, count by count; a count of one file
# that the other does not hold is named as not compared, never taken for a difference: a baseline
# recorded with 1, 2 and 8 threads says nothing of the runs with 4.
#   tools/compare_regression.sh --counts FILE   the thread counts of a file, in their order
# Exit status: 0 when every count compared gives the baseline's checksums, 1 when one differs
# (the lines that differ are shown), 2 when the files have no count in common.
set -euo pipefail

counts() {  # the thread counts of a checksum file, in the order of their first line
  awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^threads=[0-9]+$/) { n = substr($i, 9); if (!(n in seen)) { seen[n] = 1; print n } break } }' "$1"
}

if [ "${1:-}" = --counts ] && [ $# -eq 2 ]; then
  counts "$2" | tr '\n' ' ' | sed 's/ $//'
  echo
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "usage: tools/compare_regression.sh BASELINE CHECKSUMS" >&2
  exit 2
fi
reference="$1"
sums="$2"

# The lines of one count with the count left out, so that the runs of two files can be compared.
runs_of() {
  grep -- " threads=$2 " "$1" | sed "s/ threads=$2 / /" || true
}

# Whether a count is among the words of a list.
among() {
  [[ " $2 " == *" $1 "* ]]
}

base_counts="$(counts "$reference" | tr '\n' ' ')"
run_counts="$(counts "$sums" | tr '\n' ' ')"
compared=""
status=0
for t in $run_counts; do
  if ! among "$t" "$base_counts"; then
    echo "runs of thread count $t not compared: the baseline $reference holds none of that count (its counts: ${base_counts% })"
    continue
  fi
  compared="$compared $t"
  if ! differences=$(diff <(runs_of "$reference" "$t") <(runs_of "$sums" "$t")); then
    printf '%s\n' "$differences" | sed "s/^/threads=$t: /"
    echo "checksums of the runs of thread count $t differ from the baseline" >&2
    status=1
  fi
done
for t in $base_counts; do
  among "$t" "$run_counts" ||
    echo "the baseline's runs of thread count $t not compared: none of that count were made"
done
if [ -z "$compared" ]; then
  echo "nothing compared: the checksums (thread counts: ${run_counts% }) and the baseline $reference (thread counts: ${base_counts% }) have no thread count in common" >&2
  exit 2
fi
[ "$status" -ne 0 ] || echo "every checksum of the runs of thread counts${compared} is the same as in the baseline"
exit $status
