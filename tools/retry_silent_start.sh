#!/usr/bin/env bash
# Runs a test program through its emulator: retry_silent_start.sh EMULATOR...
# PROGRAM ARGS... Wine now and then botches a start (about one in a few
# hundred here): the program ends with a failure status having printed
# nothing at all, not even the test framework's first line. Such a start
# is tried once more, and says so; any other outcome stands as it came.
set -uo pipefail
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  "$@" >"$out" 2>"$err" </dev/null
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
    break
  fi
  echo "retry_silent_start: attempt $attempt ended with status $status and printed nothing" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
