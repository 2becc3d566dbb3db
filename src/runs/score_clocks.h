// Which run wrote which score. The log is followed from run to run: what a
// run added is scanned for report lines once it has ended, and each of
// them takes that run's clock. A report line left unended by one run
// belongs to the run that ends it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/clock_sampler.h"
#include "scan/log_scanner.h"

namespace runs {

using ScoreClock = std::optional<platform::RunClock>;

class ScoreClocks {
public:
    explicit ScoreClocks(scan::LineDecoder decoder);

    // Bytes that the run going added to the log, in order.
    void add(std::string_view bytes);
    // The run has ended; `clock` is what it ran at (none if it didn't start).
    void run_ended(const ScoreClock& clock);
    // The log could not be followed (unreadable, or cut short): no score
    // has a known clock.
    void lose_track() { lost_ = true; }

    // The score of the last report line the last run wrote, if that run
    // wrote one and it reads as a number.
    std::optional<double> last_run_score() const { return last_run_score_; }

    // One per report line of the log, in order; empty once track was lost.
    std::vector<ScoreClock> finish();
    // After finish(): how many report lines each run wrote, in order;
    // empty once track was lost.
    const std::vector<std::size_t>& run_counts() const { return run_counts_; }

private:
    // The lines ended since the last run's end, which are that run's: how many.
    std::size_t take_ended_lines(const ScoreClock& clock);

    scan::LogScanner scanner_;
    std::vector<ScoreClock> clocks_;
    std::vector<std::size_t> run_counts_;
    std::optional<double> last_run_score_;
    ScoreClock last_clock_;
    bool lost_ = false;
    bool fed_ = false;  // the log's first bytes have come
};

}  // namespace runs
