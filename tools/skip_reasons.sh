#!/usr/bin/env bash
# The reason of each test that the last ctest run of a build folder skipped: ctest shows a skipped
# test as "***Skipped" alone, and keeps what the test wrote in its log. Prints one line per skipped
# test, "skipped <test>: <reason>" (the reason GoogleTest printed after "Skipped", its lines
# joined), and nothing when no test was skipped or the folder has no ctest log.
# Usage: tools/skip_reasons.sh BUILD_FOLDER
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
# GoogleTest writes "[ RUN      ] <test>", then for a skip "<file>:<line>: Skipped", the message
# and "[  SKIPPED ] <test> (<time>)".
awk '
  /^\[ RUN      \] / { name = $4; grab = 0; next }
  /: Skipped$/ { grab = 1; reason = ""; next }
  grab && /^\[  SKIPPED \] / {
    print "skipped " name ": " (reason == "" ? "(no reason given)" : reason)
    grab = 0
    next
  }
  grab && NF > 0 { sub(/^[ \t]+/, ""); sub(/[ \t\r]+$/, ""); reason = reason (reason == "" ? "" : " ") $0 }
' "$log"
