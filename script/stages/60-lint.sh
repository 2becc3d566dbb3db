# The code kept clean under the repo's clang-format and clang-tidy configs,
# and the generated Unicode tables equal to a fresh generation. A tool that
# is missing or can't run fails the stage: silence is not "clean".
set -euo pipefail
for tool in clang-format clang-tidy run-clang-tidy; do
  command -v "$tool" >/dev/null || { echo "60-lint: $tool is not on PATH (script/bootstrap lint)" >&2; exit 1; }
done

files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tools/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' | grep -v 'platform_win32.cpp')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files

python3 tools/gen_unicode_tables.py | diff -u src/text/unicode_tables.cpp - ||
  { echo "60-lint: src/text/unicode_tables.cpp differs from a fresh generation" >&2; exit 1; }

# The native build's compile database; the win32 file is checked by the cross builds' warnings.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
sources=$(echo "$files" | tr ' ' '\n' | grep '\.cpp$' | grep -E '^(src|tests|tools)/')
# Every finding is an error (.clang-tidy), so clang-tidy's own status says it all: a
# finding, a file it can't compile or a crash of the tool each fail here.
# shellcheck disable=SC2086
if ! run-clang-tidy -quiet -clang-tidy-binary "$(command -v clang-tidy)" -p build $sources >build/clang-tidy.log 2>&1; then
  grep -E 'warning:|error:' build/clang-tidy.log || tail -n 20 build/clang-tidy.log
  echo "60-lint: clang-tidy failed (full output: build/clang-tidy.log)" >&2
  exit 1
fi
echo "clang-format, clang-tidy and the Unicode tables: clean"
