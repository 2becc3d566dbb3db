# The whole test suite, unit and end-to-end, built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Reports go to files, so one that a test does
# not notice (a leak at exit after an expected failure, say) still fails
# the stage.
set -euo pipefail
# clang, as its UBSan honours log_path even where errors are fatal.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DR15_SANITIZE=address,undefined -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-asan
# In the temp dir and open to all, as some tests run the program as nobody.
logs=$(mktemp -d /tmp/r15-sanitizer-reports.XXXXXX)
chmod 1777 "$logs"
trap 'rm -rf "$logs"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
status=0
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=$?
if [ -n "$(ls -A "$logs")" ]; then
  echo "sanitizer reports:" >&2
  cat "$logs"/* >&2
  status=1
fi
exit $status
