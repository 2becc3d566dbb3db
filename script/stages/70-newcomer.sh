# What a newcomer does after the tests: script/demo on the same clone. It
# must build in its own tree, leave the stages' trees as they are, run the
# series and say honestly whether the page could be opened. A stub opener
# stands in for the desktop, once willing and once without a desktop.
set -euo pipefail
work=build/newcomer
rm -rf "$work" && mkdir -p "$work/bin"
# The stages' trees, as their caches say how they are configured.
fingerprint() {
  for cache in build*/CMakeCache.txt; do
    if [ -f "$cache" ] && [ "$cache" != build-demo/CMakeCache.txt ]; then cat "$cache"; fi
  done | sha256sum
}
before=$(fingerprint)

fail() {
  echo "70-newcomer: $1 (demo's output: $work/out.txt)" >&2
  exit 1
}
# run_demo OPENER_STATUS: the demo's status; its output in $work/out.txt.
run_demo() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexit %d\n' "$PWD/$work/opened.txt" "$1" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  rm -f "$work/opened.txt"
  local status=0
  PATH="$PWD/$work/bin:$PATH" script/demo >"$work/out.txt" 2>&1 </dev/null || status=$?
  return "$status"
}
expect_series() {
  [ "$(grep -c '^第 [1-5] 次得分：' "$work/out.txt")" -eq 5 ] || fail "the five scores are not listed"
  [ "$(grep -c 'Rendering (Multiple CPU)' build-demo/demo/pyR15.txt)" -eq 5 ] || fail "the log lacks five reports"
  [ -f "build-demo/demo/R15曲线图.html" ] || fail "no chart page"
}

status=0
run_demo 0 || status=$?
[ "$status" -eq 0 ] || fail "status $status with a desktop that opens the page"
expect_series
[ "$(cat "$work/opened.txt")" = "R15曲线图.html" ] || fail "the page was not handed to the opener"

status=0
run_demo 3 || status=$?
[ "$status" -eq 1 ] || fail "status $status without a desktop, not r15loop's 1"
expect_series
grep -qF 'it could not be opened here' "$work/out.txt" || fail "it doesn't say that the page could not be opened"

[ "$(fingerprint)" = "$before" ] || fail "the demo changed a test stage's build tree"
echo "script/demo after the tests: builds in build-demo/, runs the series, reports the opener honestly"
