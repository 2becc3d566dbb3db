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

std::size_t ScoreClocks::take_ended_lines(const ScoreClock& clock) {
    const std::size_t found = scanner_.report_lines().size();
    const std::size_t before = clocks_.size();
    clocks_.resize(found, clock);
    last_run_score_.reset();
    const auto& scores = scanner_.scores();
    // The scores read as numbers stop at the first that doesn't.
    if (found > before && scores.size() == found) last_run_score_ = scores.back();
    return found - before;
}

void ScoreClocks::run_ended(const ScoreClock& clock) {
    last_clock_ = clock;
    if (lost_)
        last_run_score_.reset();  // what the run wrote is not known
    else
        run_counts_.push_back(take_ended_lines(clock));
}

std::vector<ScoreClock> ScoreClocks::finish() {
    const auto lose = [this] {
        run_counts_.clear();
        return std::vector<ScoreClock>{};
    };
    if (lost_) return lose();
    scanner_.finish();
    if (!scanner_.ok()) return lose();
    // A last line without its line end was the last run's.
    const std::size_t unended = take_ended_lines(last_clock_);
    if (!run_counts_.empty()) run_counts_.back() += unended;
    return std::move(clocks_);
}

}  // namespace runs
