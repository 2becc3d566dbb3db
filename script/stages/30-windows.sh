# Windows build: cross-compiled with MinGW-w64, every test run under Wine.
set -euo pipefail
build=build-win
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build"
cmake --build "$build" --target package
# AVX code only in the AVX2 scan kernel, in all that the program links.
win_binutils=(env OBJDUMP=x86_64-w64-mingw32-objdump NM=x86_64-w64-mingw32-nm)
"${win_binutils[@]}" tools/check_avx2_confined.sh "$build/src/r15loop.exe"

# A Wine of our own inside the build folder: quiet, needing no display and
# no terminal, asking nothing (no Mono or Gecko download) and writing no
# menu entries or file associations on the host.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# A zh_CN.UTF-8 locale makes Wine read text in code page 936, as a Chinese
# Windows does; the host need not have it installed.
export LOCPATH="$PWD/$build/locale"
if [ ! -e "$LOCPATH/zh_CN.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$LOCPATH"
  localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8"
fi
unset LC_ALL LC_CTYPE LANGUAGE
# Exported to the children only: this shell's own setlocale doesn't see LOCPATH.
zh=(env LANG=zh_CN.UTF-8)

stop_wine() { timeout 30 wineserver -k 2>/dev/null || true; timeout 60 wineserver -w || true; }
# Also ends a server left behind by an interrupted run, which would keep
# whatever it was started with.
stop_wine
trap stop_wine EXIT
# Made afresh unless a setup ran through to the end (its stamp).
if [ ! -e "$WINEPREFIX/r15-ready" ]; then
  rm -rf "$WINEPREFIX"
  timeout 300 "${zh[@]}" wineboot --init </dev/null >/dev/null 2>&1
  timeout 120 wineserver -w
  # A fresh prefix has no program for .html pages yet (mshtml is off):
  # give them Wine's browser bridge, and let it call only xdg-open.
  # (.htm too: a page deeper than MAX_PATH goes to the shell by its 8.3 name.)
  for type in .html .htm; do
    timeout 60 "${zh[@]}" wine reg add "HKCR\\$type" /ve /d htmlfile /f </dev/null >/dev/null 2>&1
  done
  timeout 60 "${zh[@]}" wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d xdg-open /f \
    </dev/null >/dev/null 2>&1
  timeout 120 wineserver -w
  touch "$WINEPREFIX/r15-ready"
fi
# One server and one set of Wine's background services for all tests,
# instead of a start for every program run. The services are started here,
# away from any test's pipes, which they would otherwise hold open.
timeout 30 wineserver -p
timeout 120 "${zh[@]}" wine cmd /c exit </dev/null >/dev/null 2>&1
timeout 900 "${zh[@]}" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Once more with the scan capped at SSE2, so that the program itself, not
# only the kernel tests, runs that path under Wine too.
sse2=build-win-sse2
cmake -S . -B "$sse2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" -DR15_SCAN_WIDEST=sse2
cmake --build "$sse2" --target r15loop fake_r15 r15_unit_tests
timeout 900 "${zh[@]}" ctest --test-dir "$sse2" --output-on-failure -j "$(nproc)" -R 'ScanKernel|LogScanner|e2e_log_reading|e2e_long_lines'
