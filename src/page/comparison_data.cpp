/*
 * Turns the kept series into the page's comparison with the current one, in three shapes: a JSON
 * value for the script, an HTML section that opens on the newest kept series, and a phrase for the
 * headline. comparisons_of has to run first, because it fixes which series are shown and in what
 * order; the writers only read its result. The JSON, the section and the headline leave the
 * comparison out together when no series is kept or the current one has no scores. A position in
 * the kept list also picks the wording, 0 being the last series.
 */
#include "page/comparison_data.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page/chart_page.h"
#include "page/clocks.h"
#include "page/format.h"
#include "page/json_members.h"
#include "page/page_data.h"
#include "stats/shift.h"

namespace page {
namespace {

std::string late_term(const stats::Shift& late) { return "持续得分（后 " + std::to_string(late.runs) + " 次）"; }

// [term, reading] of each figure compared.
std::vector<std::pair<std::string, std::string>> readings(const history::Comparison& c, const std::string& than) {
    // The score's row is unconditional; the late score and the clock join only where their percent
    // is set, so there are one to three rows.
    std::vector<std::pair<std::string, std::string>> rows{{"得分", history::shift_reading(c.score, than)}};
    if (c.late.percent) rows.emplace_back(late_term(c.late), history::shift_reading(c.late, than));
    if (c.clock.percent) rows.emplace_back("平均频率", history::shift_reading(c.clock, than));
    return rows;
}

std::string median_text(const std::optional<double>& v) { return v ? format_fixed(*v, level_decimals) : "—"; }
std::string clock_text(const std::optional<double>& v) { return v ? ghz_text(*v) : "—"; }
std::string known(const std::string& s) { return s.empty() ? "—" : s; }

// [term, this series, the earlier one]: the two-column table of the copies.
std::vector<std::vector<std::string>> table(const Comparisons& all, const Compared& k) {
    const history::Comparison& c = k.comparison;
    const history::KeptSeries& now = all.now;
    const history::KeptSeries& then = k.earlier;
    std::vector<std::vector<std::string>> rows = {
        {"时间", known(now.made), known(then.made)},
        {"次数", std::to_string(now.data.size()), std::to_string(then.data.size())},
        {"得分中位数", median_text(c.score.median), median_text(c.score.earlier_median)},
    };
    // The same test as in readings(), so the table and the readings cover the same figures. Each
    // column carries its own count of late runs, since the two series may differ in length.
    if (c.late.percent)
        rows.push_back({"持续得分中位数", median_text(c.late.median) + "（后 " + std::to_string(c.late.runs) + " 次）",
                        median_text(c.late.earlier_median) + "（后 " + std::to_string(c.late.earlier_runs) + " 次）"});
    if (c.clock.percent)
        rows.push_back({"平均频率中位数", clock_text(c.clock.median), clock_text(c.clock.earlier_median)});
    rows.push_back({"处理器", known(now.cpu), known(then.cpu)});
    rows.push_back({"系统", known(now.os), known(then.os)});
    return rows;
}

// "比上次高 2.1%", "（仅供参考）" after it where the comparison only indicates.
std::string headline_word(const Comparisons& all, std::size_t i) {
    const Compared& k = all.kept[i];
    const std::string than = than_text(i);
    // Only whether there is a caveat matters here; append_compared writes its text out.
    const bool caveat = !history::caveats(k.comparison, all.now, k.earlier, than).empty();
    return history::shift_word(k.comparison.score, than) + (caveat ? "（仅供参考）" : "");
}

// For i = 0, an unknown time and 30 scores this gives "上次：时间不明 · 30 次"; a series read from a file
// gets " · 读取文件" after that.
std::string label(const Compared& k, std::size_t i) {
    std::string s = i == 0 ? "上次：" : "";
    s += k.earlier.made.empty() ? "时间不明" : k.earlier.made;
    s += " · " + std::to_string(k.earlier.data.size()) + " 次";
    if (k.earlier.from_log) s += " · 读取文件";
    return s;
}

void append_strings(std::string& out, const std::vector<std::string>& list) {
    append_list(out, list.size(), [&](std::size_t i) { append_json_string(out, list[i]); });
}

void append_compared(std::string& out, const Comparisons& all, std::size_t i) {
    const Compared& k = all.kept[i];
    const history::Comparison& c = k.comparison;
    const std::string than = than_text(i);
    // The closing brace is written when m goes out of scope at the end of the function, so
    // everything appended to out before then lands inside this object.
    Members m(out);
    m.text("label", label(k, i));
    m.text("than", than);
    // key() returns the output string itself, so scores is another name for out and the list
    // follows directly after its key.
    std::string& scores = m.key("scores");
    append_list(scores, k.earlier.data.size(), [&](std::size_t j) { append_json_number(scores, k.earlier.data[j]); });
    m.text("word", headline_word(all, i));
    const auto rows = readings(c, than);
    append_list(m.key("readings"), rows.size(), [&](std::size_t j) {
        append_strings(out, {rows[j].first, rows[j].second});
    });
    const std::string caveat = history::caveats(c, all.now, k.earlier, than);
    m.text("caveat", caveat.empty() ? caveat : caveat + "，仅供参考");
    const auto rows2 = table(all, k);
    append_list(m.key("table"), rows2.size(), [&](std::size_t j) { append_strings(out, rows2[j]); });
}

}  // namespace

std::string than_text(std::size_t k) { return k == 0 ? "上次" : "所选的那组"; }

Comparisons comparisons_of(history::KeptSeries now, history::History kept) {
    Comparisons c;
    c.now = std::move(now);
    const std::size_t shown = std::min(kept.earlier.size(), compared_shown);
    // Counts what the page leaves out, unread series included: with 25 kept and 2 unread, 20 are
    // shown and this is 25 - 20 + 2 = 7. shown is at most the size, so the subtraction can't wrap.
    c.more = kept.earlier.size() - shown + kept.unread;
    for (std::size_t i = 0; i < shown; ++i) {
        // The comparison must be made before the next line moves the series out of kept.
        history::Comparison compared = history::compare(c.now, kept.earlier[i].series);
        c.kept.push_back({std::move(kept.earlier[i].series), compared});
    }
    return c;
}

void append_comparison_data(std::string& out, const Comparisons& c) {
    if (c.kept.empty() || c.now.data.empty()) {
        out += "null";
        return;
    }
    Members m(out);
    std::string& list = m.key("kept");
    append_list(list, c.kept.size(), [&](std::size_t i) { append_compared(list, c, i); });
}

std::string headline_comparison(const Comparisons& c) {
    if (c.kept.empty() || c.now.data.empty()) return {};
    return "，" + headline_word(c, 0);
}

void append_comparison_section(std::string& out, const Comparisons& c) {
    if (c.kept.empty() || c.now.data.empty()) return;
    out += "<section id=\"r15-compare\" class=\"compare\">\n<label>对比 <select id=\"r15-compare-pick\">";
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
        // The value is the index into the kept list, in the same order as the data object's
        // "kept"; -1, added after the loop, stands for no comparison.
        out += "<option value=\"" + std::to_string(i) + "\">";
        append_html_escaped(out, label(c.kept[i], i));
        out += "</option>";
    }
    out += "<option value=\"-1\">不比较</option></select></label>\n<dl id=\"r15-compare-readings\">";
    // No option is marked as selected, so a browser starts on the first one; the readings written
    // here have to be that series' to match.
    const Compared& last = c.kept.front();
    for (const auto& [term, reading] : readings(last.comparison, than_text(0))) {
        out += "<dt>";
        append_html_escaped(out, term);
        out += "</dt><dd>";
        append_html_escaped(out, reading);
        out += "</dd>";
    }
    out += "</dl>\n<p id=\"r15-compare-caveat\" class=\"caveat\"";
    const std::string caveat = history::caveats(last.comparison, c.now, last.earlier);
    // The paragraph is written even without a caveat, only hidden, so that its id exists when
    // another series is picked.
    if (caveat.empty()) {
        out += " hidden>";
    } else {
        out += ">";
        append_html_escaped(out, caveat + "，仅供参考");
    }
    out +=
        "</p>\n<p "
        "class=\"compare-note\"><span class=\"drawn\">灰线是对比的那组，按次数对齐画在“按得分缩放”图中。</span>"
        "差别是两组得分两两之比的中位数，";
    out += "95% 区间是它的秩区间，不含 0 才算可靠的差别。";
    if (c.more > 0) {
        out += "另有 " + std::to_string(c.more) + " 组较早的记录不在此页，仍在“";
        out += history::folder_name;
        out += "”文件夹中。";
    }
    out += "</p>\n</section>\n";
}

}  // namespace page
