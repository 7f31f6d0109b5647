#!/usr/bin/env bash
# Runs the bundled example basin in a scratch working folder: copies example/input, creates an
# empty output folder, runs a single run with the bundled console answers and lists the results.
# Usage: tools/run_example.sh path/to/talven
set -euo pipefail
talven="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$root/example/input" ] || [ ! -f "$root/example/answers.txt" ]; then
  echo "example/input or example/answers.txt is missing; rebuild them with tools/make_example.py" >&2
  exit 1
fi
work="${TMPDIR:-/tmp}/talven-example"
# One run at a time in this folder: a second one would empty it under the running one. The lock on
# the file beside the folder is held for the whole run (by the script and by the program) and goes
# with them, however they end, so no lock is ever left behind by a run that crashed.
mkdir -p "${TMPDIR:-/tmp}"
exec 9>> "$work.lock"
if ! flock -n 9; then
  echo "another run of the example is running in $work (it holds the lock $work.lock): this one" \
       "is refused so as not to spoil it; wait for that one to end" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/output"
cp -r "$root/example/input" "$work/"
cd "$work"
# Waiting threads sleep instead of spinning: the example has only five zones, and spinning
# threads make a run on a busy machine take minutes instead of a second. Results do not depend on it.
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"
"$talven" < "$root/example/answers.txt"
echo
echo "Results are in $work/output:"
ls -l "$work/output"
