// Which run ended which report line. The log is followed from run to run:
// what a run added is scanned for report lines once it has ended, and each
// line it ended takes that run's clock. A report line left unended by one
// run belongs to the run that ends it; one ended by what came between two
// runs belongs to none.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/clock_sampler.h"
#include "scan/log_scanner.h"

namespace runs {

using ScoreClock = std::optional<platform::RunClock>;

// A run of the series: what it ran at and the report lines it ended.
struct RunRecord {
    ScoreClock clock;                       // none if unknown or it didn't start
    std::vector<std::size_t> report_lines;  // their numbers in the log, from 1
};

class ScoreClocks {
public:
    explicit ScoreClocks(scan::LineDecoder decoder);

    // Bytes added to the log, in order.
    void add(std::string_view bytes);
    // What came since the last run ended was written between the runs.
    void between_runs();
    // The run has ended; `clock` is what it ran at (none if it didn't start).
    void run_ended(const ScoreClock& clock);
    // The log could not be followed (unreadable, or cut short): no report
    // line has a known run.
    void lose_track() { lost_ = true; }

    // The score of the last report line the last run wrote, if that run
    // wrote one and it reads as a number.
    std::optional<double> last_run_score() const { return last_run_score_; }

    // One per run, in order; false once track was lost, when no run's
    // report lines are known.
    bool finish(std::vector<RunRecord>& runs);

private:
    // The report lines ended since the last call, to `run` (none: between runs).
    void take_ended_lines(RunRecord* run);

    scan::LogScanner scanner_;
    std::vector<RunRecord> runs_;
    std::size_t taken_ = 0;  // report lines given to a run or to none
    std::optional<double> last_run_score_;
    bool lost_ = false;
    bool fed_ = false;  // the log's first bytes have come
};

}  // namespace runs
