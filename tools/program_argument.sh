# Sourced by tools/run_example.sh and tools/run_calibration.sh: their one argument, the program to
# run, checked before any work, before the lock of the scratch folder is taken and before the
# folder is emptied (the results of the previous run stay where the program cannot be run).
#
# program_argument SCRIPT "$@": sets talven to the program's absolute path. Ends the script with a
# usage line that says what is wrong, and exit status 2 as every usage refusal of the tools
# (tools/record_regression.sh, tools/run_fuzz.sh), where more than one argument is given (their
# count named, whatever they hold: `'' x` is two), where no argument is given, where the one
# argument is empty, where the name is no file or a folder, and where the file cannot be run. A
# name that begins with a dash is the file it names (`-talven` is ./-talven), never an option of
# the commands it goes to. Exit status 1 stays for a run that cannot be made (the example's files
# missing, the lock).
program_argument() {
  local script=$1
  shift
  local name="${1-}" program="${1-}" fault=""
  # A relative name that begins with a dash, as a path from the current folder.
  case $program in -*) program="./$program" ;; esac
  if [ $# -gt 1 ]; then
    fault="one argument only, not $#"
  elif [ $# -eq 0 ]; then
    fault="none given"
  elif [ -z "$program" ]; then
    fault="an empty name given"
  elif [ -d "$program" ]; then
    fault="'$name' is a folder"
  elif [ ! -e "$program" ]; then
    fault="no file '$name'"
  elif [ ! -f "$program" ]; then
    fault="'$name' is not a file"
  elif [ ! -x "$program" ]; then
    fault="'$name' cannot be run: it is not executable"
  fi
  if [ -n "$fault" ]; then
    echo "usage: $script path/to/talven   (the program to run, e.g. build-program/talven; $fault)" >&2
    exit 2
  fi
  talven="$(cd -- "$(dirname -- "$program")" && pwd)/$(basename -- "$program")"
}
