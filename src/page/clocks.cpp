/*
 * Compares the mean clock of the first runs with that of the last and words the result for the
 * headline. clock_headline ties the steps together: it averages both ends, prints them, then sets
 * the clock's direction beside the score's. A missing clock travels as an empty optional and, if a
 * whole side lacks one, ends as an empty string.
 */
#include "page/clocks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "page/format.h"
#include "page/verdict_text.h"

namespace page {
namespace {

std::optional<double> mean_of(std::span<const runs::ScoreClock> clocks) {
    double sum = 0;
    std::size_t known = 0;
    for (const runs::ScoreClock& c : clocks) {
        // Unknown clocks count in neither sum nor divisor: 4000, unknown and 4200 give 4100.
        if (!c) continue;
        sum += c->mean_mhz;
        ++known;
    }
    if (known == 0) return std::nullopt;
    return sum / static_cast<double>(known);
}

enum class Move { falls, steady, rises };

Move move_of(double percent) {
    // The limit itself is a move: with 2, a change of -2 falls and -1.9 is steady.
    if (std::fabs(percent) < steady_percent) return Move::steady;
    return percent < 0 ? Move::falls : Move::rises;
}

const char* move_text(Move m) {
    switch (m) {
        case Move::falls:
            return "下降";
        case Move::rises:
            return "上升";
        case Move::steady:
            break;
    }
    return "稳定";
}

}  // namespace

std::optional<double> ClockTrend::change_percent() const {
    // Written as a negation so that NaN is turned away along with zero and negative divisors.
    if (!early_mhz || !late_mhz || !(*early_mhz > 0)) return std::nullopt;
    return (*late_mhz / *early_mhz - 1) * 100;
}

ClockTrend clock_trend(std::span<const runs::ScoreClock> clocks, std::size_t window) {
    if (window == 0 || clocks.empty()) return {};
    // The two windows may overlap: six clocks with a window of 4 share the middle two.
    const std::size_t w = std::min(window, clocks.size());
    return {mean_of(clocks.first(w)), mean_of(clocks.last(w)), w};
}

std::string ghz_text(double mhz) { return format_fixed(mhz / 1000, ghz_decimals) + " GHz"; }

std::string clock_trend_text(const ClockTrend& trend) {
    const auto change = trend.change_percent();
    if (!change) return {};
    const std::string w = format_number(static_cast<double>(trend.window));
    return "前 " + w + " 次 " + ghz_text(*trend.early_mhz) + " → 后 " + w + " 次 " + ghz_text(*trend.late_mhz) + "，" +
           percent_text(change, true, change_decimals);
}

std::string clock_reading(double clock_change, double score_change) {
    const Move clock = move_of(clock_change);
    const Move score = move_of(score_change);
    if (clock == score)
        return clock == Move::steady ? "频率与得分都稳定" : std::string("得分随频率") + move_text(clock);
    return std::string("频率") + move_text(clock) + "，得分" + move_text(score);
}

std::string clock_headline(std::span<const runs::ScoreClock> clocks, const stats::Reading& r) {
    const ClockTrend trend = clock_trend(clocks, r.window);
    const std::string text = clock_trend_text(trend);
    // The text is empty exactly when the change is, so the dereference below is covered by this
    // return.
    if (text.empty()) return {};
    if (!r.early_late) return "频率 " + text;
    return "频率 " + text + "（" + clock_reading(*trend.change_percent(), *r.early_late) + "）";
}

}  // namespace page
