#!/usr/bin/env bash
# Runs the bundled example basin in a scratch working folder: copies example/input, creates an
# empty output folder, runs a single run with the bundled console answers and lists the results.
# Usage: tools/run_example.sh path/to/talven
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/program_argument.sh"
program_argument tools/run_example.sh "$@"
if [ ! -d "$root/example/input" ] || [ ! -f "$root/example/answers.txt" ]; then
  echo "example/input or example/answers.txt is missing; rebuild them with tools/make_example.py" >&2
  exit 1
fi
# One run at a time in this folder: a second one would empty it under the running one.
source "$root/tools/scratch_lock.sh"
lock_scratch_folder talven-example "run of the example"
rm -rf "$work"
source "$root/tools/example_folder.sh"
make_example_folder "$root" "$work"
cd "$work"
# Waiting threads sleep instead of spinning: the example has only five zones, and spinning
# threads make a run on a busy machine take minutes instead of a second. Results do not depend on it.
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"
"$talven" < "$root/example/answers.txt"
echo
echo "Results are in $work/output:"
ls -l "$work/output"
