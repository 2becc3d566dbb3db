# The code kept clean under the repo's clang-format and clang-tidy configs,
# and the generated Unicode tables equal to a fresh generation. A tool that
# is missing or can't run fails the stage: silence is not "clean".
set -euo pipefail
for tool in clang-format clang-tidy run-clang-tidy; do
  command -v "$tool" >/dev/null || { echo "60-lint: $tool is not on PATH (script/bootstrap lint)" >&2; exit 1; }
done

files=$(git ls-files 'src/*.cpp' 'src/*.h' 'src/*.inc' 'tests/*.cpp' 'tools/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files

python3 tools/gen_unicode_tables.py | diff -u src/text/unicode_tables.cpp - ||
  { echo "60-lint: src/text/unicode_tables.cpp differs from a fresh generation" >&2; exit 1; }

# Each source through the compile database of a build that compiles it: the
# Windows code through the clang MinGW-w64 build's (configured here if the
# Windows stage hasn't made it), everything else through the native build's.
# A platform piece takes in one system's calls (its .inc) in each, so it is
# checked through both.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ ! -e build-win-clang/compile_commands.json ]; then
  cmake -S . -B build-win-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-clang.cmake -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
fi
sources=$(echo "$files" | tr ' ' '\n' | grep '\.cpp$' | grep -E '^(src|tests|tools)/')
windows=$(echo "$sources" | grep -E '_win32\.cpp$|^src/platform/win32/|^src/platform/[^/]*\.cpp$' | grep -v '_posix\.cpp$')
native=$(echo "$sources" | grep -v -E '_win32\.cpp$|^src/platform/win32/')

# run-clang-tidy quietly passes over a file its database lacks: each file
# must be in the database it is checked with.
in_database() {
  python3 - "$@" <<'EOF'
import json, os, sys
database, files = sys.argv[1], sys.argv[2:]
with open(os.path.join(database, "compile_commands.json")) as f:
    known = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(f)}
missing = [name for name in files if os.path.realpath(name) not in known]
for name in missing:
    print(f"60-lint: {name} is not compiled by {database}, so clang-tidy can't check it", file=sys.stderr)
sys.exit(1 if missing else 0)
EOF
}

# Every finding is an error (.clang-tidy), so clang-tidy's own status says it all: a
# finding, a file it can't compile or a crash of the tool each fail here.
tidy() {
  local database=$1
  shift
  in_database "$database" "$@"
  if ! run-clang-tidy -quiet -clang-tidy-binary "$(command -v clang-tidy)" -p "$database" "$@" \
    >"$database/clang-tidy.log" 2>&1; then
    grep -E 'warning:|error:' "$database/clang-tidy.log" || tail -n 20 "$database/clang-tidy.log"
    echo "60-lint: clang-tidy failed (full output: $database/clang-tidy.log)" >&2
    exit 1
  fi
}
# shellcheck disable=SC2086
tidy build $native
# shellcheck disable=SC2086
tidy build-win-clang $windows
echo "clang-format, clang-tidy (native and Windows code) and the Unicode tables: clean"
