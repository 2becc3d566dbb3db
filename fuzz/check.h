// A failed check in a fuzz target: say what disagreed, then abort so that
// libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition, input)                                                \
    do {                                                                            \
        if (!(condition)) fuzz_check_failed(#condition, input, __FILE__, __LINE__); \
    } while (false)

[[noreturn]] inline void fuzz_check_failed(const char* what, std::string_view input, const char* file, int line) {
    (void)std::fprintf(stderr, "%s:%d: check failed: %s\ninput (%zu bytes):", file, line, what, input.size());
    for (const char c : input.substr(0, 200))
        (void)std::fprintf(stderr, " %02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    (void)std::fprintf(stderr, "\n");
    std::abort();
}
