// What the chart page says beside the scores: when and where it was made,
// how long the runs took, and any notes on the series.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "page/comparison_data.h"
#include "page/figures.h"
#include "runs/run_times.h"
#include "runs/score_clocks.h"

namespace page {

using RunTimes = runs::RunTimes;

struct PageContext {
    std::string made;  // local date and time, as shown; empty when unknown
    std::string cpu;   // empty when unknown
    unsigned processors = 0;
    std::string os;
    std::optional<RunTimes> run_times;  // absent: not known (a prepared log)
    // Lines the summary shows first, each as it stands (what went wrong
    // with the series and what to do).
    std::vector<std::string> notes;
    // One per score, or none at all (a prepared log).
    std::vector<runs::ScoreClock> score_clocks;
    // The run (counted from 1) that wrote each score, or none at all where
    // that is not known.
    std::vector<std::size_t> score_runs;
    std::size_t unpaired_scores = 0;  // of those, written by no run of the series
    // The kept series to compare this one with; none kept, none shown.
    Comparisons compare;
};

// The header line: each value the context has, nothing for the rest.
void append_context(std::string& out, const PageContext& context);
// The summary beside the charts, with its notes first and the export
// buttons that the script wires up.
void append_summary(std::string& out, const Figures& figures, std::span<const double> data, const PageContext& context);

// "1 小时 2 分 3 秒", "12.3 秒"; "—" for what is not a time.
std::string format_duration(double seconds);

}  // namespace page
