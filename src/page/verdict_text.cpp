#include "page/verdict_text.h"

#include <array>
#include <vector>

#include "page/format.h"

namespace page {

std::string run_text(std::size_t index) { return "第 " + format_number(static_cast<double>(index) + 1) + " 次"; }

std::pair<std::string, std::string> run_texts(std::size_t a, std::size_t b) {
    const std::array<double, 2> runs = {static_cast<double>(a) + 1, static_cast<double>(b) + 1};
    const std::vector<std::string> texts = format_alike(runs);
    return {"第 " + texts[0] + " 次", "第 " + texts[1] + " 次"};
}

// Built by appending to the sign: a literal put before a temporary string
// trips GCC 12's -Wrestrict at -O3. No sign on what rounds to 0.
std::string signed_number(double v, bool with_sign, int decimals) {
    const std::string digits = format_fixed(v, decimals);
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    std::string text = with_sign && v > 0 && !zero ? "+" : "";
    text += digits;
    return text;
}

std::string percent_text(const std::optional<double>& p, bool with_sign, int decimals) {
    if (!p) return "—";
    std::string text = signed_number(*p, with_sign, decimals);
    text += "%";
    return text;
}

std::string stability_text(const std::optional<double>& p) { return percent_text(p, false, stability_decimals); }

std::optional<Badge> badge(const stats::Stability& s, const stats::Reading& r) {
    if (!r.pass) return std::nullopt;
    if (s.provisional) return Badge{"仅供参考", "provisional"};
    return *r.pass ? Badge{"通过", "pass"} : Badge{"未通过", "fail"};
}

namespace {

// "全程 −120.5 ± 3.2 分，−8%": over the whole series, which a reader can
// picture whatever its length.
std::string change_and_margin(const stats::Reading& r) {
    std::string text = "全程 " + signed_number(*r.change, true, level_decimals);
    if (r.change_margin) text += " ± " + format_fixed(*r.change_margin, level_decimals);
    text += " 分";
    if (r.change_percent) text += "，" + percent_text(r.change_percent, true, change_decimals);
    return text;
}

}  // namespace

std::string trend_text(const stats::Reading& r) {
    if (!r.change) return "—";
    if (!r.change_margin) return "无从判断（" + change_and_margin(r) + "）";
    if (r.notable) return change_and_margin(r);
    if (r.trend_clear) {
        return "可忽略（" + change_and_margin(r) + "，不足 " + format_number(stats::negligible_change) + "%）";
    }
    if (*r.change_margin == 0)
        return "持平（全程 " + format_fixed(0, level_decimals) + " 分）";  // no scatter and no slope: equal scores
    return "在波动内（" + change_and_margin(r) + "）";
}

std::string_view direction_word(const stats::Reading& r) {
    if (!r.notable) return "无明显升降";
    return *r.change < 0 ? "持续下降" : "持续上升";
}

std::string cold_text(const stats::Stability& s) {
    if (s.cold == 0 || !s.cold_percent) return "";
    const std::string first = s.cold == 1 ? "首次" : "前 " + std::to_string(s.cold) + " 次";
    return first + "（冷机）高于其余 " + percent_text(s.cold_percent, false, change_decimals);
}

std::string headline(const stats::Summary& st, const stats::Stability& s, std::string_view cpu,
                     std::string_view clock) {
    std::string out = format_number(static_cast<double>(st.nums)) + " 次";
    const auto part = [&out](const std::string& text) { out += " · " + text; };
    if (s.median) part("中位数 " + format_fixed(*s.median, level_decimals));
    if (const std::string cold = cold_text(s); !cold.empty()) part(cold);
    // Early against late, and the word, from the runs that are no outliers,
    // as the summary's row of them says; it says so.
    const stats::Reading& steady = s.steady();
    if (steady.early && steady.late) {
        const std::string w = format_number(static_cast<double>(steady.window));
        std::string change = "前 " + w + " 次 " + format_fixed(*steady.early, level_decimals) + " → 后 " + w + " 次 " +
                             format_fixed(*steady.late, level_decimals) + "（" +
                             percent_text(steady.early_late, true, change_decimals) + "，" +
                             std::string(direction_word(steady));
        if (s.without_outliers) change += "，不计离群值";
        part(change + "）");
    }
    if (!clock.empty()) part(std::string(clock));
    const std::optional<Badge> b = badge(s, s.all);
    if (b) {
        std::string stability = "稳定性 " + stability_text(s.all.percent) + " " + std::string(b->word);
        if (s.provisional) stability += "（少于 " + std::to_string(stats::min_runs) + " 次）";
        // Without the outliers, where that reads otherwise: from 21 runs on
        // the figure leaves the most extreme runs out anyway.
        if (s.without_outliers && s.without_outliers->percent &&
            stability_text(s.without_outliers->percent) != stability_text(s.all.percent)) {
            stability += "，不计 " + format_number(static_cast<double>(s.outlier_count)) + " 次离群值 " +
                         stability_text(s.without_outliers->percent);
        }
        part(stability);
    }
    if (!cpu.empty()) part(std::string(cpu));
    return out;
}

}  // namespace page
