/*
 * Merges two ascending lists of log line numbers, the runs' report lines and the listed scores'
 * lines, to give each score its run and clock.
 */
#include "runs/score_runs.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace runs {

void pair_scores(SeriesRecord& series, std::span<const std::size_t> score_lines) {
    std::vector<ScoreClock> clocks;
    std::vector<std::size_t> writers;
    std::size_t unpaired = 0;
    clocks.reserve(score_lines.size());
    writers.reserve(score_lines.size());
    // The runs, their lines and the scores are all in the log's order: one
    // pass over each.
    std::size_t run = 0;
    std::size_t line = 0;
    const auto next_written = [&]() -> const RunRecord* {
        // A loop, not a single test, since several runs in a row may have no report lines.
        while (run < series.runs.size() && line == series.runs[run].report_lines.size()) {
            ++run;
            line = 0;
        }
        return run < series.runs.size() ? &series.runs[run] : nullptr;
    };
    for (const std::size_t score_line : score_lines) {
        const RunRecord* writer = next_written();
        // Passes over report lines that no listed score came from.
        while (writer != nullptr && writer->report_lines[line] < score_line) {
            ++line;
            writer = next_written();
        }
        if (writer != nullptr && writer->report_lines[line] == score_line) {
            clocks.push_back(writer->clock);
            writers.push_back(run + 1);
        } else {
            // The empty clock keeps `score_clocks` in step with `score_lines`; `writers` gets no
            // entry, so one unpaired score leaves `score_runs` empty.
            clocks.emplace_back();
            ++unpaired;
        }
    }
    series.score_clocks = std::move(clocks);
    // Each score's run, where all are known.
    series.score_runs = unpaired == 0 ? std::move(writers) : std::vector<std::size_t>{};
    series.unpaired_scores = unpaired;
}

}  // namespace runs
