# Native build with the unit and end-to-end tests.
set -euo pipefail
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# AVX code only in the AVX2 scan kernel: in the optimised build's code, and
# in a Debug build, where the inline functions that the kernel calls stay
# functions of their own (linked dynamically: the C library's own AVX
# routines are not ours to check).
tools/check_avx2_confined.sh build/src/libr15core.a build/src/CMakeFiles/r15loop.dir/main.cpp.o
cmake -S . -B build-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR15_STATIC=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-debug --target r15loop
tools/check_avx2_confined.sh build-debug/src/r15loop
