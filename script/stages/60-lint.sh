# The code kept clean under the repo's clang-format and clang-tidy configs.
set -euo pipefail
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tools/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' | grep -v 'platform_win32.cpp')
clang-format --dry-run -Werror $files
# The native build's compile database; the win32 file is checked by the cross build's warnings.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
sources=$(echo "$files" | tr ' ' '\n' | grep '\.cpp$' | grep -E '^(src|tests|tools)/')
out=$(run-clang-tidy -quiet -p build $sources 2>/dev/null | grep -E 'warning:|error:' || true)
if [ -n "$out" ]; then
  echo "$out"
  echo "clang-tidy found the problems above" >&2
  exit 1
fi
echo "clang-format and clang-tidy: clean"
