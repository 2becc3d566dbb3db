/*
 * Tallies ended runs and turns the tallies into a console title, whose time left is the mean timed
 * run multiplied by the runs remaining.
 */
#include "runs/series_progress.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "text/number_reading.h"

namespace runs {

void SeriesProgress::run_ended(double seconds, bool started, std::optional<double> score) {
    ++done_;
    last_score_ = score;
    // Such a run stays counted as done but out of the mean: one NaN added would spoil every later
    // estimate.
    if (!started || !std::isfinite(seconds) || seconds < 0) return;
    ++runs_timed_;
    run_seconds_ += seconds;
}

std::optional<double> SeriesProgress::seconds_left() const {
    if (runs_timed_ == 0) return std::nullopt;
    const std::int64_t left = total_ > done_ ? total_ - done_ : 0;
    return run_seconds_ / static_cast<double>(runs_timed_) * static_cast<double>(left);
}

std::string time_left_text(double seconds) {
    // Negated so that NaN lands here too, where fmin replaces it with the cap.
    if (!(seconds < 60)) {
        // Past a century of runs the figure means nothing; keep it printable.
        constexpr double cap_minutes = 99999.0 * 60;
        // 4750 seconds is 79.2 minutes, so 80: 1 hour 20.
        const auto minutes = static_cast<std::int64_t>(std::ceil(std::fmin(seconds / 60, cap_minutes)));
        if (minutes < 60) return "约 " + std::to_string(minutes) + " 分钟";
        const std::string hours = "约 " + std::to_string(minutes / 60) + " 小时";
        return minutes % 60 == 0 ? hours : hours + " " + std::to_string(minutes % 60) + " 分";
    }
    // Up to the next ten: 21 gives 30, 0 gives 10, and above 50 becomes a minute.
    const auto tens = static_cast<std::int64_t>(std::ceil(std::fmax(seconds, 1) / 10));
    return tens == 6 ? "约 1 分钟" : "约 " + std::to_string(tens * 10) + " 秒";
}

std::string progress_title(const SeriesProgress& progress) {
    // Of 5 runs, 2 done shows 3/5; 5 done stays at 5/5.
    const std::int64_t run = progress.done() < progress.total() ? progress.done() + 1 : progress.total();
    std::string title = "R15 循环 第 " + std::to_string(run) + "/" + std::to_string(progress.total()) + " 次";
    if (const auto score = progress.last_score()) title += " · 上次 " + text::format_whole(*score) + " 分";
    if (const auto left = progress.seconds_left()) title += " · 预计剩余 " + time_left_text(*left);
    return title;
}

}  // namespace runs
