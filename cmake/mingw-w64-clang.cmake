# Cross build for 64-bit Windows with clang, over Debian's MinGW-w64 headers,
# libstdc++ and binutils: a second compiler that checks the Windows code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(R15_MINGW_PREFIX x86_64-w64-mingw32)
set(R15_MINGW_TARGET --target=${R15_MINGW_PREFIX})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${R15_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${R15_MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${R15_MINGW_PREFIX}-windres)

# clang 14 doesn't find Debian's "12-posix" libstdc++ by itself.
file(GLOB R15_MINGW_GCC_DIRS LIST_DIRECTORIES true /usr/lib/gcc/${R15_MINGW_PREFIX}/*-posix)
list(GET R15_MINGW_GCC_DIRS 0 R15_MINGW_GCC_DIR)
set(R15_MINGW_CXX_INCLUDE ${R15_MINGW_GCC_DIR}/include/c++)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${R15_MINGW_CXX_INCLUDE} ${R15_MINGW_CXX_INCLUDE}/${R15_MINGW_PREFIX} ${R15_MINGW_CXX_INCLUDE}/backward)

set(CMAKE_FIND_ROOT_PATH /usr/${R15_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# As the gcc build: static, so r15loop.exe needs no DLL; -pthread brings in
# the winpthread that the posix libstdc++ calls.
# The compile-only -nostdinc++ reaches the link line too, hence the -Wno.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -pthread -fuse-ld=bfd -L${R15_MINGW_GCC_DIR} -Wno-unused-command-line-argument")
