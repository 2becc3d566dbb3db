// The runs' clocks on the chart page, early against late beside the
// score's change (the data object carries each run's own, page_data.h).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "runs/score_clocks.h"
#include "stats/reading.h"

namespace page {

// Mean clock of the scores in the first and the last `window` runs whose
// clock is known; a side stays empty where none of its runs has one.
struct ClockTrend {
    std::optional<double> early_mhz;
    std::optional<double> late_mhz;
    std::size_t window = 0;  // runs on each side
    // late against early, in percent; empty unless both sides are known
    std::optional<double> change_percent() const;
};
ClockTrend clock_trend(std::span<const runs::ScoreClock> clocks, std::size_t window);

// "4.21 GHz"
std::string ghz_text(double mhz);
// "前 5 次 4.21 GHz → 后 5 次 3.62 GHz，−14%"; empty unless both sides are known.
std::string clock_trend_text(const ClockTrend& trend);
// How the score moved with the clock, both changes in percent (late
// against early): "得分随频率下降", "频率稳定，得分下降", …
std::string clock_reading(double clock_change, double score_change);
// A change within this many percent reads as steady.
inline constexpr double steady_percent = 2;

// "频率 前 5 次 4.21 GHz → 后 5 次 3.62 GHz，−14%（得分随频率下降）" over the
// windows of `r`, for the headline; empty unless both sides are known.
std::string clock_headline(std::span<const runs::ScoreClock> clocks, const stats::Reading& r);

}  // namespace page
