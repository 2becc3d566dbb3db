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

    // A run has ended after `seconds`, its last score being `score` (none
    // if it wrote none). A run whose benchmark could not be started counts
    // as done but says nothing about how long a run takes.
    void run_ended(double seconds, bool started, std::optional<double> score = std::nullopt);

    std::int64_t done() const { return done_; }
    std::int64_t total() const { return total_; }
    // Mean time of the runs that ran, times the runs still to come; none
    // before a run has ended.
    std::optional<double> seconds_left() const;
    // Time spent in runs that ran, and their number.
    double run_seconds() const { return run_seconds_; }
    std::int64_t runs_timed() const { return runs_timed_; }
    std::optional<double> last_score() const { return last_score_; }

private:
    std::int64_t total_;
    std::int64_t done_ = 0;
    std::int64_t runs_timed_ = 0;
    double run_seconds_ = 0;
    std::optional<double> last_score_;
};

// "约 30 秒", "约 6 分钟", "约 1 小时 20 分": rounded up, so that a little
// time left never reads as none, and in words, so that it can't be misread.
std::string time_left_text(double seconds);

// The console title while the run after the ended ones is going.
std::string progress_title(const SeriesProgress& progress);

}  // namespace runs
