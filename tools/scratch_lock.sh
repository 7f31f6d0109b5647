# Sourced by tools/run_example.sh and tools/run_calibration.sh: the scratch working folder of a run
# in the temporary folder, and the lock that allows one run at a time there.
#
# lock_scratch_folder NAME WHAT: sets work to NAME in the temporary folder ($TMPDIR, else /tmp) and
# takes the lock on the file $work.lock beside it on descriptor 9, held for the whole run (by the
# script and by the program it starts) and gone with the last of them, however they end, so no
# lock is ever left behind by a run that crashed. WHAT names the run in the messages ("run of the
# example", "calibration"). Ends the script with exit status 1, before anything is written, where
# flock is missing, where the temporary folder cannot be written in or something in it stands
# where the lock file goes (a folder of that name, a link to where no file can be made), and where
# another run holds the lock (a second run would empty the folder under the running one).
lock_scratch_folder() {
  local name=$1 what=$2 tmp="${TMPDIR:-/tmp}"
  # A relative TMPDIR is taken from the folder the script starts in, which the run leaves.
  case $tmp in /*) ;; *) tmp="$PWD/$tmp" ;; esac
  work="$tmp/$name"
  if ! command -v flock > /dev/null 2>&1; then
    echo "flock is not on the PATH (it comes with util-linux): the $what needs it to make sure that no" \
         "other one runs in $work; install it or add its folder to PATH" >&2
    exit 1
  fi
  # The lock file is made here first, so that a folder that cannot be written in, or what stands
  # in the lock file's way, is named as such, not by the shell's error of a failed redirection.
  local fault=""
  if ! mkdir -p "$tmp" 2> /dev/null; then
    fault="cannot be made"
  elif ! { : >> "$work.lock"; } 2> /dev/null; then
    if [ -d "$work.lock" ]; then
      echo "the lock file $work.lock of the $what is a folder: the $what needs a file of that name" \
           "beside its scratch folder $work; remove that folder or set TMPDIR to a folder where the" \
           "lock file can be made" >&2
      exit 1
    elif [ -e "$work.lock" ] || [ -L "$work.lock" ]; then
      echo "the lock file $work.lock of the $what is there but cannot be written (a link to where no" \
           "file can be made, or a file without the permission to write): the $what needs it beside its" \
           "scratch folder $work; remove it or set TMPDIR to a folder where the lock file can be made" >&2
      exit 1
    fi
    fault="cannot be written in"
  fi
  if [ -n "$fault" ]; then
    echo "the temporary folder $tmp (TMPDIR) $fault: the $what needs its scratch folder $work and" \
         "the lock file $work.lock there; set TMPDIR to a folder that can be written in" >&2
    exit 1
  fi
  exec 9>> "$work.lock"
  if ! flock -n 9; then
    echo "another $what is running in $work (it holds the lock $work.lock): this one is refused so" \
         "as not to spoil it; wait for that one to end" >&2
    exit 1
  fi
}
