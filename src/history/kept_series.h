// One kept series as a CSV file that a spreadsheet opens: a line of facts
// (when, which machine, run or read, how long), then the page's own
// columns, one run a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace history {

struct KeptSeries {
    std::string made;  // local date and time, as shown; empty when unknown
    std::string cpu;   // empty when unknown
    unsigned processors = 0;
    std::string os;
    bool from_log = false;          // read from a prepared log rather than run
    std::optional<double> seconds;  // what the benchmark runs took, where timed
    std::vector<double> data;       // whole scores, in log order
    // Each run's mean clock in MHz, one per score where any is known.
    std::vector<std::optional<double>> clocks_mhz;
};

// The file's text: UTF-8 with a byte-order mark, CRLF line ends.
std::string kept_csv(const KeptSeries& series);

// The series back from its text, or why it can't be read ("第 3 行不是…").
struct Parsed {
    std::optional<KeptSeries> series;
    std::string why;
};
Parsed parse_kept_csv(std::string_view text);

}  // namespace history
