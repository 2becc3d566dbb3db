// Time to read a file through the program's own file reading on one
// thread, 64 KiB at a time, scanning none of it: what reading the log costs
// before any scanning, in milliseconds.
// Usage: read_log_only FILE
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t bytes = 0;
    unsigned sum = 0;
    platform::InputFile file(argv[1]);
    static std::array<char, std::size_t{64} << 10> buffer;
    for (auto range = file.next_range(); range.size > 0; range = file.next_range()) {
        for (std::size_t at = 0; at < range.size; at += buffer.size()) {
            const std::span<char> into(buffer.data(), std::min(buffer.size(), range.size - at));
            file.read_at(range.offset + at, into);
            sum += static_cast<unsigned char>(into[0]);
        }
        bytes += range.size;
    }
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) bytes += block.size();
    file.close();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.3f %llu %u\n", elapsed.count(), static_cast<unsigned long long>(bytes), sum);
    return 0;
}
