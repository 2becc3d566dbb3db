#include "runs/score_clocks.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/leading_mark.h"

namespace runs {

ScoreClocks::ScoreClocks(scan::LineDecoder decoder) : scanner_(std::move(decoder)) {}

void ScoreClocks::add(std::string_view bytes) {
    if (lost_ || bytes.empty()) return;
    // As the listing reads the log: a byte-order mark at its start is no text of it.
    if (!fed_) bytes.remove_prefix(scan::leading_mark_size(bytes));
    fed_ = true;
    scanner_.feed(bytes);
}

void ScoreClocks::take_ended_lines(RunRecord* run) {
    const auto& lines = scanner_.report_lines();
    if (run != nullptr)
        for (std::size_t i = taken_; i < lines.size(); ++i) run->report_lines.push_back(lines[i].number);
    taken_ = lines.size();
}

void ScoreClocks::between_runs() {
    if (!lost_) take_ended_lines(nullptr);
}

void ScoreClocks::run_ended(const ScoreClock& clock) {
    RunRecord& run = runs_.emplace_back(RunRecord{clock, {}});
    last_run_score_.reset();
    if (lost_) return;  // what the run wrote is not known
    const std::size_t before = taken_;
    take_ended_lines(&run);
    const auto& scores = scanner_.scores();
    // The scores read as numbers stop at the first that doesn't.
    if (taken_ > before && scores.size() == taken_) last_run_score_ = scores.back();
}

bool ScoreClocks::finish(std::vector<RunRecord>& runs) {
    if (!lost_) {
        scanner_.finish();
        // A last line without its line end was the last run's.
        if (scanner_.ok()) take_ended_lines(runs_.empty() ? nullptr : &runs_.back());
    }
    const bool known = !lost_ && scanner_.ok();
    if (!known)
        for (RunRecord& run : runs_) run.report_lines.clear();
    runs = std::move(runs_);
    return known;
}

}  // namespace runs
