// What R15 prints for a run, for the benchmarks that scan made-up logs.
#pragma once

#include <string>
#include <string_view>

namespace bench {

// About forty lines of what R15 prints for run `run`, one of them the
// report, each ended by `eol`; `chinese` adds a line of Chinese text.
inline std::string run_text(unsigned run, std::string_view eol = "\r\n", bool chinese = false) {
    std::string s;
    const auto line = [&](const std::string& text) { s += text + std::string(eol); };
    line("CINEBENCH R15.038_RC184115 (64 Bit)");
    line("Processor: Intel Core i7-8700K");
    line("Cores x GHz: 6 Cores, 12 Threads @ 3.70 GHz");
    if (chinese) line("信息：正在载入场景 cpu.c4d");
    for (unsigned b = 1; b <= 32; ++b)
        line("Render bucket " + std::to_string(b) + " of 96 done by thread " + std::to_string((b * 7 + run) % 12) +
             " in " + std::to_string(100 + (b * 37 + run) % 800) + ".25 ms");
    line("Rendering (Multiple CPU):  " + std::to_string(1400 + run % 97) + ".63 pts");
    line("Rendering (Single CPU):  190.11 pts");
    line("MP Ratio: 7.61 x");
    line("Done.");
    return s;
}

}  // namespace bench
