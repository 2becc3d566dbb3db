// Reads the scores out of the result log and lists them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace report {

// `data` holds whole numbers in log order (every truncated double is exact
// as a double, so no score ever wraps); `nums` is their count; `lines`,
// where asked for, the line of the log that each came from.
struct ScoreList {
    std::vector<double> data;
    std::size_t nums = 0;
    std::vector<std::size_t> lines;
};

// Reads "pyR15.txt" in the working directory whole, then lists each score
// in turn; `with_lines`: noting each score's line, for run mode to pair
// with the runs. `folder` is the working directory, as a log that can't be
// opened is reported.
ScoreList score_report(const std::string& folder, bool with_lines);

}  // namespace report
