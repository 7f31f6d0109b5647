# Sourced by tools/arm_toolchain.sh and tools/run_arm_example.sh: a program built for 64-bit ARM
# (aarch64) run under qemu's user-mode emulator with the ARM libraries of /usr/aarch64-linux-gnu,
# under a time limit, so that an emulator that hangs holds neither make test nor the CI.
#
# emulate SECONDS PROGRAM [ARGUMENTS...]: the program's exit status, or 124 where it has not ended
# within SECONDS: it is then stopped (SIGTERM to it and to what it started, SIGKILL 10 seconds later
# where that did not end it).
emulate() {
  local limit=$1 start=$SECONDS status=0
  shift
  timeout -k 10 "$limit" qemu-aarch64 -L /usr/aarch64-linux-gnu "$@" || status=$?
  # 137: killed by SIGKILL, from timeout's second signal or from elsewhere (the limit tells which).
  if [ "$status" -eq 137 ] && [ $((SECONDS - start)) -ge "$limit" ]; then
    status=124
  fi
  return "$status"
}
