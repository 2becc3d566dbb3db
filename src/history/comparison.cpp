/*
 * Turns two kept series into shifts, and the shifts into text. compare does the arithmetic through
 * stats and notes whether the processor or system differs; the other functions only word its
 * result. comparison_line joins the score, the sustained score and the clock, each worded by
 * shift_reading, then appends what caveats gives. A shift without a percent can't be compared: the
 * score then says so, while the sustained score and the clock are left out of the line.
 */
#include "history/comparison.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "stats/reading.h"

namespace history {
namespace {

// Drops the runs whose clock is unknown, so the clock shift may rest on fewer runs than the score
// shift, or on none.
std::vector<double> known_clocks(const KeptSeries& s) {
    std::vector<double> v;
    for (const auto& c : s.clocks_mhz)
        if (c) v.push_back(*c);
    return v;
}

// An unknown name on either side counts as no difference, so a missing fact raises no caveat.
bool differ(const std::string& a, const std::string& b) { return !a.empty() && !b.empty() && a != b; }

// "2.1%" at one decimal; signed, "+1.5%" or "−0.4%".
std::string percent_text(double v, bool sign) {
    std::array<char, 32> buffer{};
    // Rounded before the sign is chosen: −0.04 becomes 0 here and reads "0.0%", not "−0.0%".
    double shown = std::round(std::fabs(v) * 10) / 10;
    const auto [ptr, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown, std::chars_format::fixed, 1);
    std::string digits = ec == std::errc() ? std::string(buffer.data(), ptr) : "—";
    if (!sign || shown == 0) return digits + "%";
    return (v < 0 ? "−" : "+") + digits + "%";
}

bool short_of_runs(const stats::Shift& s) {
    return s.state == stats::ShiftState::too_few || s.state == stats::ShiftState::indicative;
}

}  // namespace

Comparison compare(const KeptSeries& now, const KeptSeries& earlier) {
    Comparison c;
    c.score = stats::compare_shift(now.data, earlier.data);
    c.late = stats::compare_late(now.data, earlier.data);
    c.clock = stats::compare_shift(known_clocks(now), known_clocks(earlier));
    c.other_cpu = differ(now.cpu, earlier.cpu);
    c.other_os = differ(now.os, earlier.os);
    return c;
}

std::string shift_reading(const stats::Shift& s, const std::string& than) {
    if (!s.percent) return "无法比较";
    const std::string way = *s.percent < 0 ? "低 " : "高 ";
    // A percent without both bounds is still given, marked as resting on too few runs. This has to
    // come before the range is built, which reads both bounds.
    if (!s.low || !s.high) return "比" + than + way + percent_text(*s.percent, false) + "（次数太少，算不出 95% 区间）";
    const std::string range = percent_text(*s.low, true) + " … " + percent_text(*s.high, true);
    if (!s.clear()) return "与" + than + "无可靠差别（" + range + "）";
    return "比" + than + way + percent_text(*s.percent, false) + "（95% 区间 " + range + "）";
}

std::string shift_word(const stats::Shift& s, const std::string& than) {
    if (!s.percent) return "无法与" + than + "比较";
    // Without a low bound the plain percent is given, where shift_reading would add that the runs
    // are too few.
    if (s.low && !s.clear()) return "与" + than + "无可靠差别";
    return "比" + than + (*s.percent < 0 ? "低 " : "高 ") + percent_text(*s.percent, false);
}

std::string caveats(const Comparison& c, const KeptSeries& now, const KeptSeries& earlier, const std::string& than) {
    std::vector<std::string> notes;
    if (c.other_cpu) notes.push_back("处理器不同（" + than + " " + earlier.cpu + "，这次 " + now.cpu + "）");
    if (c.other_os) notes.push_back("系统不同（" + than + " " + earlier.os + "，这次 " + now.os + "）");
    if (short_of_runs(c.score)) notes.push_back("每组不到 " + std::to_string(stats::firm_compare_runs) + " 次");
    std::string text;
    for (std::size_t i = 0; i < notes.size(); ++i) text += (i == 0 ? "" : "，") + notes[i];
    return text;
}

std::string comparison_line(const Comparison& c, const KeptSeries& now, const KeptSeries& earlier) {
    std::string line = "与上次（";
    if (!earlier.made.empty()) line += earlier.made + "，";
    line += std::to_string(earlier.data.size()) + " 次）比较：得分" + shift_reading(c.score);
    if (c.late.percent) {
        line += "；持续得分（后 " + std::to_string(c.late.runs) + " 次";
        // Both window lengths are named only when they differ; otherwise the one count stands for
        // both sides.
        if (c.late.earlier_runs != c.late.runs) line += "对上次后 " + std::to_string(c.late.earlier_runs) + " 次";
        line += "）" + shift_reading(c.late);
    }
    if (c.clock.percent) line += "；平均频率" + shift_reading(c.clock);
    const std::string notes = caveats(c, now, earlier);
    if (!notes.empty()) line += "；" + notes + "，仅供参考";
    return line;
}

}  // namespace history
