# Sanitizer and fuzzing builds. R15_SANITIZE instruments every target;
# R15_FUZZ (clang only) adds the libFuzzer targets under fuzz/ and
# instruments the code they reach for coverage as well.
set(R15_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
option(R15_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(R15_FUZZ AND NOT R15_SANITIZE)
  set(R15_SANITIZE address,undefined)
endif()

if(R15_SANITIZE)
  # Any report is fatal, so a test that trips one fails.
  add_compile_options(-fsanitize=${R15_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${R15_SANITIZE})
endif()

if(R15_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "R15_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
