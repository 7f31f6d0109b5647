#!/usr/bin/env bash
# Calibrates the bundled example basin in a scratch working folder: copies example/input, creates
# an empty output folder, runs a DDS calibration with the bundled console answers (it saves the
# best parameter file and the runoff file), and prints the Nash-Sutcliffe efficiency of the saved
# runoff file on the calibration and the validation water years.
# Usage: tools/run_calibration.sh path/to/talven
set -euo pipefail
talven="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
answers="$root/example/answers_calibrate.txt"
if [ ! -d "$root/example/input" ] || [ ! -f "$answers" ]; then
  echo "example/input or example/answers_calibrate.txt is missing" >&2
  exit 1
fi
work="${TMPDIR:-/tmp}/talven-calibrate"
rm -rf "$work"
mkdir -p "$work/output"
cp -r "$root/example/input" "$work/"
cd "$work"
# One thread by default: the five zones of the example give the threads of a run nothing to share,
# and every time step would end at a barrier of all threads (a thousand runs then take many times
# longer on a busy machine). Results are the same for any number of threads.
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-1}"
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"
"$talven" < "$answers" > "$work/console.txt"
echo "Console output is in $work/console.txt; the last lines:"
tail -n 30 "$work/console.txt"
echo
echo "Nash-Sutcliffe efficiency of the saved runoff file:"
python3 "$root/tools/runoff_nse.py" "$work/output/runoff_calibrated.txt" 1982-1995 1996-2010
echo
echo "Results are in $work/output:"
ls -l "$work/output"
