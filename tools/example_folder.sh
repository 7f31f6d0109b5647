# Sourced by the scripts that run the bundled example basin (tools/run_example.sh,
# tools/run_calibration.sh, tools/run_arm_example.sh), so that each runs it in the same kind of
# working folder.
#
# make_example_folder ROOT DIR: makes DIR a working folder of the example basin of the project at
# ROOT: a copy of ROOT/example/input and an empty folder output/ (DIR is made where it is missing).
make_example_folder() {
  mkdir -p -- "$2/output"
  cp -r -- "$1/example/input" "$2/"
}
