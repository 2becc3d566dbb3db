// What a long series shows outside standard output while it runs: which run
// is going and, once a run has ended, about how long the rest will take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runs {

class SeriesProgress {
public:
    // `total` is the number of runs the series will make (at least 1).
    explicit SeriesProgress(std::int64_t total) : total_(total < 1 ? 1 : total) {}

    // A run has ended after `seconds`. A run whose benchmark could not be
    // started counts as done but says nothing about how long a run takes.
    void run_ended(double seconds, bool started);

    std::int64_t done() const { return done_; }
    std::int64_t total() const { return total_; }
    // Mean time of the runs that ran, times the runs still to come; none
    // before a run has ended.
    std::optional<double> seconds_left() const;
    // Time spent in runs that ran, and their number.
    double run_seconds() const { return run_seconds_; }
    std::int64_t runs_timed() const { return runs_timed_; }

private:
    std::int64_t total_;
    std::int64_t done_ = 0;
    std::int64_t runs_timed_ = 0;
    double run_seconds_ = 0;
};

// "H:MM", minutes rounded up so that a little time left never reads 0:00.
std::string hours_minutes(double seconds);

// The console title while the run after the ended ones is going.
std::string progress_title(const SeriesProgress& progress);

}  // namespace runs
