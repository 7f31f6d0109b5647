#!/usr/bin/env bash
# Calibrates the bundled example basin in a scratch working folder: copies example/input, creates
# an empty output folder, runs a DDS calibration with the bundled console answers (it saves the
# best parameter file and the runoff file), and prints the Nash-Sutcliffe efficiency of the saved
# runoff file on the calibration and the validation water years.
# Usage: tools/run_calibration.sh path/to/talven
set -euo pipefail
# A script that another script starts in the background begins with Ctrl-C (SIGINT) ignored, and
# a shell cannot catch a signal that it was started with ignored: the script then starts again
# with the default action of SIGINT, so that Ctrl-C or `kill -INT` ends the calibration in every
# case.
if [ -n "$(trap -p INT)" ] && [ -z "${TALVEN_CALIBRATION_RESTARTED:-}" ] &&
   env --default-signal=INT true 2> /dev/null; then
  TALVEN_CALIBRATION_RESTARTED=1 exec env --default-signal=INT bash "$0" "$@"
fi
unset TALVEN_CALIBRATION_RESTARTED
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/program_argument.sh"
program_argument tools/run_calibration.sh "$@"
answers="$root/example/answers_calibrate.txt"
if [ ! -d "$root/example/input" ] || [ ! -f "$answers" ]; then
  echo "example/input or example/answers_calibrate.txt is missing" >&2
  exit 1
fi
# One calibration at a time in this folder: a second one would empty it under the running one and
# take its files.
source "$root/tools/scratch_lock.sh"
lock_scratch_folder talven-calibrate calibration
rm -rf "$work"
source "$root/tools/example_folder.sh"
make_example_folder "$root" "$work"
cd "$work"
# One thread by default: the five zones of the example give the threads of a run nothing to share,
# and every time step would end at a barrier of all threads (a thousand runs then take many times
# longer on a busy machine). Results are the same for any number of threads.
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-1}"
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"

# The monitor file of the calibration gets one whole row per model run: the step (0 is the run
# with the start values), the best objective so far (OF_opt, smallest is best) and the objective of
# this run. Its header holds the maximum number of iterations. It is the file of output/ with that
# header line, whatever its name (OPTFILE of defaults.txt, quoted and with blanks or not, or the
# name given in the method settings); empty until the program has written the header. Called in
# the script itself, not in a command substitution, so that the name found is kept.
monitor=""
find_monitor() {
  [ -z "$monitor" ] || return 0
  local file
  for file in "$work"/output/*; do
    if [ -f "$file" ] && grep -q -F -- " - maximum iterations:" "$file" 2>/dev/null; then
      monitor=$file
      return 0
    fi
  done
}

# "<step> <OF_opt>" of the last whole row of the monitor file; nothing before the first row. The
# step counts the model runs of the search (the run with the start values is step 0).
last_row() {
  [ -n "$monitor" ] && [ -s "$monitor" ] || return 0
  # A last line without its line end is not whole yet.
  if [ -z "$(tail -c 1 "$monitor")" ]; then cat "$monitor"; else head -n -1 "$monitor"; fi |
    awk '$1 ~ /^[0-9]+$/ && NF >= 3 { row = $1 " " $2 } END { if (row != "") print row }'
}

# Progress on this terminal (one line, cleared and rewritten, so no end of a longer earlier text
# stays behind) or, in a log, one line every ten seconds.
show_progress() {
  local row=$1 max
  max=$(awk -F: '/maximum iterations:/ { print $2 + 0; exit }' "$monitor")
  local text="model runs done: ${row%% *} of ${max:-?}, best objective so far (OF_opt): ${row#* }"
  if [ -t 1 ]; then printf '\r\033[K%s' "$text"; else echo "$text"; fi
}

# Ctrl-C (SIGINT) or SIGTERM ends the calibration and the script at once: the program and the
# script's other jobs are stopped and waited for, so nothing of the calibration goes on after the
# script has ended. Any other end of the script stops the program too (a background job of a
# script ignores Ctrl-C). Set before the program starts, so that no signal comes too early.
stop_jobs() {
  local jobs_left
  jobs_left=$(jobs -p)
  [ -z "$jobs_left" ] || kill $jobs_left 2> /dev/null || true
  wait 2> /dev/null || true
}
interrupted() {
  trap - INT TERM EXIT
  stop_jobs
  if [ -t 1 ]; then printf '\r\033[K'; fi
  echo "Calibration interrupted; what it wrote is in $work" >&2
  exit "$1"
}
trap 'interrupted 130' INT
trap 'interrupted 143' TERM
trap stop_jobs EXIT

echo "Calibrating in $work (console output in $work/console.txt)"
"$talven" < "$answers" > "$work/console.txt" &
pid=$!
shown="" seconds=0
while kill -0 "$pid" 2>/dev/null; do
  # Waiting in the wait builtin, not in a sleep run in the foreground: a signal to the script
  # ends the wait at once.
  sleep 1 &
  wait "$!" || true
  seconds=$((seconds + 1))
  find_monitor
  row=$(last_row)
  if [ -n "$row" ] && [ "$row" != "$shown" ] && { [ -t 1 ] || [ $((seconds % 10)) -eq 0 ]; }; then
    show_progress "$row"
    shown=$row
  fi
done
status=0
wait "$pid" || status=$?
trap - INT TERM EXIT
find_monitor
row=$(last_row)
if [ -n "$row" ] && [ "$row" != "$shown" ]; then show_progress "$row"; fi
if [ -t 1 ] && [ -n "$shown$row" ]; then echo; fi
echo "Console output is in $work/console.txt; the last lines:"
tail -n 30 "$work/console.txt"
if [ "$status" -ne 0 ]; then
  echo "talven ended with exit status $status" >&2
  exit "$status"
fi
echo
echo "Nash-Sutcliffe efficiency of the saved runoff file:"
python3 "$root/tools/runoff_nse.py" "$work/output/runoff_calibrated.txt" 1982-1995 1996-2010
echo
echo "Results are in $work/output:"
ls -l "$work/output"
