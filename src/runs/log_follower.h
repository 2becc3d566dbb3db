// Follows the result log through a series: after each run, reads what the
// run added, and before it what came since the run before it left off, so
// that each report line is known by the run that wrote it, or by none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runs/score_clocks.h"

namespace runs {

class LogFollower {
public:
    LogFollower();

    // A run that writes `log_path` is to start; `emptying`: it empties the
    // log first. Never fails, as run_ended.
    void run_starting(const std::string& log_path, bool emptying) noexcept;
    // The run that writes `log_path` has ended. Never fails: a log that
    // can't be read leaves every run's report lines unknown.
    void run_ended(const std::string& log_path, const ScoreClock& clock) noexcept;

    std::optional<double> last_run_score() const { return clocks_.last_run_score(); }
    // One per run; false where the log could not be followed.
    bool finish(std::vector<RunRecord>& runs) { return clocks_.finish(runs); }

private:
    void read_added(const std::string& log_path);

    ScoreClocks clocks_;
    std::uint64_t offset_ = 0;  // where the last run's output ended
};

}  // namespace runs
