# The Windows build once more with a second compiler, clang for the MinGW-w64
# target, warnings as errors: what only gcc accepts fails here. The tests
# themselves run under Wine in the gcc build's stage.
set -euo pipefail
build=build-win-clang
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-clang.cmake \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build"
# AVX code only in the AVX2 scan kernel, in all that the program links.
OBJDUMP=x86_64-w64-mingw32-objdump NM=x86_64-w64-mingw32-nm tools/check_avx2_confined.sh "$build/src/r15loop.exe"
