#!/usr/bin/env bash
# Whether the program can be built for 64-bit ARM (aarch64) and run here: the cross compiler
# aarch64-linux-gnu-g++ (Debian's g++-aarch64-linux-gnu) links an OpenMP program and qemu's
# user-mode emulator (qemu-aarch64, Debian's qemu-user) runs it with the ARM libraries of
# /usr/aarch64-linux-gnu. Silent with exit status 0 when they can; otherwise the reason on standard
# output and exit status 1. The emulator has 60 seconds to run the probe, which it ends within a
# second or so on a busy machine; one that has not ended it by then is taken as one that cannot
# run, so that an emulator that hangs skips the ARM step instead of holding make test.
# Usage: tools/arm_toolchain.sh
set -uo pipefail
source "$(dirname "$0")/emulator.sh"
probe_limit=60
for command in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$command" > /dev/null 2>&1; then
    echo "$command is not installed (apt-get install g++-aarch64-linux-gnu qemu-user)"
    exit 1
  fi
done
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf '%s\n' '#include <omp.h>' 'int main() { int n = 0;' '#pragma omp parallel reduction(+ : n)' \
  '  n += 1;' '  return n > 0 ? 0 : 1; }' > "$dir/probe.cpp"
if ! aarch64-linux-gnu-g++ -fopenmp "$dir/probe.cpp" -o "$dir/probe" > "$dir/log" 2>&1; then
  echo "aarch64-linux-gnu-g++ cannot link an OpenMP program: $(grep -m 1 -iE "cannot find|error" "$dir/log" || head -n 1 "$dir/log")"
  exit 1
fi
status=0
emulate "$probe_limit" "$dir/probe" > "$dir/log" 2>&1 < /dev/null || status=$?
if [ "$status" -eq 124 ]; then
  echo "qemu-aarch64 did not end a small ARM program within $probe_limit s (stopped there)"
  exit 1
elif [ "$status" -ne 0 ]; then
  echo "qemu-aarch64 cannot run an ARM program: $(head -n 1 "$dir/log")"
  exit 1
fi
