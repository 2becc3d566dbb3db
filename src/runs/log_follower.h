// Follows the result log through a series: after each run, reads what the
// run added, from where the run before it left off, so that each score
// gets the clock of the run that wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runs/score_clocks.h"

namespace runs {

class LogFollower {
public:
    LogFollower();

    // The run that writes `log_path` has ended. Never fails: a log that
    // can't be read leaves every clock unknown.
    void run_ended(const std::string& log_path, const ScoreClock& clock) noexcept;

    std::optional<double> last_run_score() const { return clocks_.last_run_score(); }
    std::vector<ScoreClock> finish() { return clocks_.finish(); }
    // After finish(): the report lines each run wrote (see ScoreClocks).
    const std::vector<std::size_t>& run_counts() const { return clocks_.run_counts(); }

private:
    void read_added(const std::string& log_path);

    ScoreClocks clocks_;
    std::uint64_t offset_ = 0;  // where the last run's output ended
};

}  // namespace runs
