#include "page/verdict_text.h"

#include <algorithm>
#include <cmath>

#include "page/format.h"

namespace page {

std::string run_text(std::size_t index) { return "第 " + format_number(static_cast<double>(index) + 1) + " 次"; }

// Built by appending to the sign: a literal put before a temporary string
// trips GCC 12's -Wrestrict at -O3. No sign on what rounds to 0.
std::string signed_number(double v, bool with_sign, int decimals) {
    const std::string digits = format_number(v, decimals);
    std::string text = with_sign && v > 0 && digits != "0" ? "+" : "";
    text += digits;
    return text;
}

std::string percent_text(const std::optional<double>& p, bool with_sign, int decimals) {
    if (!p) return "—";
    std::string text = signed_number(*p, with_sign, decimals);
    text += "%";
    return text;
}

std::optional<Badge> badge(const stats::Stability& s, const stats::Reading& r) {
    if (!r.pass) return std::nullopt;
    if (s.provisional) return Badge{"仅供参考", "provisional"};
    return *r.pass ? Badge{"通过", "pass"} : Badge{"未通过", "fail"};
}

namespace {

// Two decimals, or as many as show two digits of a smaller margin (a long
// steady series has one of some thousandths), up to six.
int margin_decimals(double margin) {
    if (!(margin > 0) || margin >= 1) return 2;
    return std::clamp(1 - static_cast<int>(std::floor(std::log10(margin))), 2, 6);
}

std::string slope_and_margin(const stats::Reading& r) {
    const int decimals = margin_decimals(*r.slope_margin);
    return signed_number(*r.slope, true, decimals) + " ± " + format_number(*r.slope_margin, decimals) + " 分/100 次";
}

}  // namespace

std::string trend_text(const stats::Reading& r) {
    if (!r.slope) return "—";
    if (!r.slope_margin) return "无从判断（" + signed_number(*r.slope, true) + " 分/100 次）";
    if (r.trend_clear) return slope_and_margin(r);
    if (*r.slope_margin == 0) return "持平（0 分/100 次）";  // no scatter and no slope: equal scores
    return "在波动内（" + slope_and_margin(r) + "）";
}

std::string_view direction_word(const stats::Reading& r) {
    if (!r.trend_clear) return "无明显升降";
    return *r.slope < 0 ? "持续下降" : "持续上升";
}

std::string headline(const Stats& st, const stats::Stability& s, std::string_view cpu, std::string_view clock) {
    std::string out = format_number(static_cast<double>(st.nums)) + " 次";
    const auto part = [&out](const std::string& text) { out += " · " + text; };
    if (s.median) part("中位数 " + format_number(*s.median, 1));
    // Early against late, and the word, from the runs that are no outliers.
    const stats::Reading& steady = s.steady();
    if (steady.early && steady.late) {
        const std::string w = format_number(static_cast<double>(steady.window));
        part("前 " + w + " 次 " + format_number(*steady.early) + " → 后 " + w + " 次 " + format_number(*steady.late) +
             "（" + percent_text(steady.early_late, true, 1) + "，" + std::string(direction_word(steady)) + "）");
    }
    if (!clock.empty()) part(std::string(clock));
    const std::optional<Badge> b = badge(s, s.all);
    if (b) {
        std::string stability = "稳定性 " + percent_text(s.all.percent, false) + " " + std::string(b->word);
        if (s.provisional) stability += "（少于 " + std::to_string(stats::min_runs) + " 次）";
        if (s.without_outliers && s.without_outliers->percent) {
            stability += "，不计 " + format_number(static_cast<double>(s.outlier_count)) + " 次离群值 " +
                         percent_text(s.without_outliers->percent, false);
        }
        part(stability);
    }
    if (!cpu.empty()) part(std::string(cpu));
    return out;
}

}  // namespace page
