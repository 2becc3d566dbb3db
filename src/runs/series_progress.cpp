#include "runs/series_progress.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace runs {

void SeriesProgress::run_ended(double seconds, bool started) {
    ++done_;
    if (!started || !std::isfinite(seconds) || seconds < 0) return;
    ++runs_timed_;
    run_seconds_ += seconds;
}

std::optional<double> SeriesProgress::seconds_left() const {
    if (runs_timed_ == 0) return std::nullopt;
    const std::int64_t left = total_ > done_ ? total_ - done_ : 0;
    return run_seconds_ / static_cast<double>(runs_timed_) * static_cast<double>(left);
}

std::string hours_minutes(double seconds) {
    // Past a century of runs the figure means nothing; keep it printable.
    constexpr double cap_minutes = 99999.0 * 60;
    const double minutes = std::ceil(std::fmin(seconds > 0 ? seconds / 60 : 0, cap_minutes));
    const auto whole = static_cast<std::int64_t>(minutes);
    const std::int64_t mm = whole % 60;
    return std::to_string(whole / 60) + (mm < 10 ? ":0" : ":") + std::to_string(mm);
}

std::string progress_title(const SeriesProgress& progress) {
    const std::int64_t run = progress.done() < progress.total() ? progress.done() + 1 : progress.total();
    std::string title = "R15 循环 第 " + std::to_string(run) + "/" + std::to_string(progress.total()) + " 次";
    if (const auto left = progress.seconds_left()) title += " · 预计剩余 " + hours_minutes(*left);
    return title;
}

}  // namespace runs
