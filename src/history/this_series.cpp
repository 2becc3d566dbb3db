/*
 * Builds the record to keep from the scores, the machine and the local time, adding run time and
 * clocks when the run loop supplied them. An absent series marks the scores as read from a log.
 */
#include "history/this_series.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine_info.h"

namespace history {
namespace {

// "2027-01-05 04:10 UTC+08:00"
std::string local_text(const platform::LocalTime& t) {
    std::array<char, 48> text{};
    (void)std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    std::string s = text.data();
    if (t.utc_offset) {
        // The sign is printed apart, so the split works on the magnitude: −210 minutes gives 3 and
        // 30, " UTC-03:30".
        const int m = std::abs(*t.utc_offset);
        (void)std::snprintf(text.data(), text.size(), " UTC%c%02d:%02d", *t.utc_offset < 0 ? '-' : '+', m / 60, m % 60);
        s += text.data();
    }
    return s;
}

}  // namespace

KeptSeries this_series(std::span<const double> data, const std::optional<runs::SeriesRecord>& series) {
    KeptSeries s;
    if (const auto t = platform::local_time()) s.made = local_text(*t);
    platform::MachineInfo m = platform::machine_info();
    s.cpu = std::move(m.cpu);
    s.processors = m.processors;
    s.os = std::move(m.os);
    s.data.assign(data.begin(), data.end());
    s.from_log = !series;
    if (!series) return s;
    if (series->times.timed_runs > 0) s.seconds = series->times.total_seconds;
    // Clocks are matched to scores by position, so a differing count leaves them all out rather
    // than tie a clock to the wrong run.
    if (series->score_clocks.size() != data.size()) return s;
    bool any = false;
    for (const auto& c : series->score_clocks) {
        s.clocks_mhz.push_back(c ? std::optional(c->mean_mhz) : std::nullopt);
        any = any || c;
    }
    if (!any) s.clocks_mhz.clear();
    return s;
}

}  // namespace history
