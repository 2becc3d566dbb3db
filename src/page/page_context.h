// What the chart page says beside the scores: when and where it was made,
// and how long the runs took.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page/chart_layout.h"
#include "runs/run_times.h"
#include "runs/score_clocks.h"
#include "stats/stability.h"

namespace page {

using RunTimes = runs::RunTimes;

struct PageContext {
    std::string made;  // local date and time, as shown; empty when unknown
    std::string cpu;   // empty when unknown
    unsigned processors = 0;
    std::string os;
    std::optional<RunTimes> run_times;  // absent: not known (a prepared log)
    std::string no_run_started;         // what to do when no run could start; else empty
    // One per score, or none at all (a prepared log, a log not followed).
    std::vector<runs::ScoreClock> score_clocks;
};

// The header line: each value the context has, nothing for the rest.
void append_context(std::string& out, const PageContext& context);
// The summary beside the charts, with the export buttons that the script
// wires up.
// `no_run_started` is said where the scores would be, if not empty.
void append_summary(std::string& out, const Stats& stats, const stats::Stability& stability,
                    std::span<const double> data, const std::optional<RunTimes>& run_times,
                    std::span<const runs::ScoreClock> clocks = {}, std::string_view no_run_started = {});

// "1 小时 2 分 3 秒", "12.3 秒"; "—" for what is not a time.
std::string format_duration(double seconds);

}  // namespace page
