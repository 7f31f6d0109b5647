#!/usr/bin/env bash
# Runs the bundled example basin in a scratch working folder.
set -euo pipefail
talven="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$root/example/input" ]; then
  echo "The example basin is not bundled yet; nothing to run."
  exit 0
fi
work="${TMPDIR:-/tmp}/talven-example"
rm -rf "$work"
mkdir -p "$work"
cp -r "$root/example/input" "$work/"
mkdir -p "$work/output"
cd "$work"
"$talven" < "$root/example/answers.txt"
echo "Results are in $work/output"
