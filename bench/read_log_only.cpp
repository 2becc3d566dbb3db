// Time to read a file through the program's own file reading on one
// thread, touching a byte of each page and scanning none: what mapping the
// log costs before any scanning, in milliseconds.
// Usage: read_log_only FILE
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    unsigned sum = 0;
    platform::InputFile file(argv[1]);
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) {
        constexpr std::size_t page = 4096;
        for (std::size_t at = 0; at < block.size(); at += page) sum += static_cast<unsigned char>(block[at]);
        bytes += block.size();
    }
    file.close();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.3f %zu %u\n", elapsed.count(), bytes, sum);
    return 0;
}
