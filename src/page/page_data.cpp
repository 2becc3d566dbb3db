/*
 * Writes the page's data object as JSON, straight into one output string. append_page_data hands
 * each section that string just after its key, so a section must append exactly one value: an
 * object, a list or null. Members writes its closing brace in its destructor, so a nested object
 * has to go out of scope before its parent writes the next key. Scores and figures go through
 * to_chars, and a value that is not finite becomes null.
 */
#include "page/page_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <system_error>

#include "page/chart_settings.h"
#include "page/comparison_data.h"
#include "page/json_members.h"
#include "page/verdict_text.h"

namespace page {
namespace {

void append_chart(std::string& out) {
    Members m(out);
    m.text("series", chart::series);
    m.text("x", chart::x_name);
    m.text("y", chart::y_name);
    {
        // The enclosing block ends marks here; without it, "average" and the members after it
        // would land inside "marks".
        Members marks(m.key("marks"));
        marks.text("max", chart::max_name);
        marks.text("min", chart::min_name);
    }
    m.text("average", chart::mean_name);
    m.text("background", chart::background);
    m.text("bound", chart::bound_text);
}

void append_stats(std::string& out, const Figures& f) {
    const stats::Summary& st = f.stats;
    const stats::Stability& s = f.stability;
    if (st.nums == 0) {
        out += "null";
        return;
    }
    Members m(out);
    m.number("mean", st.mean);
    m.number("median", s.median);
    m.number("stddev", st.stddev);
    m.number("mad", s.mad);
    m.number("variation", st.variation);
    m.number("min", st.min);
    m.count("minIndex", st.min_index);
    m.number("max", st.max);
    m.count("maxIndex", st.max_index);
    m.number("earlyLate", s.all.early_late);
    m.number("change", s.all.change);
    m.number("changeMargin", s.all.change_margin);
    m.number("changePercent", s.all.change_percent);
}

void append_verdict(std::string& out, const stats::Stability& s) {
    const std::optional<Badge> b = badge(s, s.all);
    if (!b) {
        out += "null";
        return;
    }
    Members m(out);
    m.number("percent", s.all.percent);
    m.text("word", b->word);
    m.text("tone", b->tone);
    m.key("provisional") += s.provisional ? "true" : "false";
}

void append_outliers(std::string& out, const stats::Stability& s) {
    Members m(out);
    // The total, which may be larger than the number of entries listed under "shown".
    m.count("count", s.outlier_count);
    append_list(m.key("shown"), s.outliers.size(), [&](std::size_t i) {
        Members o(out);
        o.count("index", s.outliers[i].index);
        o.number("score", s.outliers[i].score);
    });
}

// Significant digits that put the last one at a ten-thousandth of the
// fences' span or finer: the views never stretch the mean further.
int rolling_digits(double low, double high) {
    // Halving first keeps the difference of two huge fences from overflowing, so this is half
    // their distance. Fences of 1480 and 1520 give 20; with 1520 as the largest, the digits are 3
    // - 1 + 5 = 7, so a mean near 1500 is written to 0.001, finer than 40 / 10000.
    const double span = high / 2 - low / 2;
    const double largest = std::max(std::fabs(low), std::fabs(high));
    // Written as negations so that NaN is caught too. 17 significant digits are enough to read any
    // double back exactly.
    if (!(span > 0) || !(largest > 0)) return 17;
    const double digits = std::floor(std::log10(largest)) - std::floor(std::log10(span)) + 5;
    return static_cast<int>(std::clamp(digits, 1.0, 17.0));
}

void append_rolling(std::string& out, const Figures& f) {
    const stats::Stability& s = f.stability;
    if (f.rolling.empty()) {
        out += "null";
        return;
    }
    Members m(out);
    m.count("window", s.rolling);
    // The fences can be dereferenced because figures_of fills rolling only when both are set.
    const int digits = rolling_digits(*s.low, *s.high);
    std::string& list = m.key("mean");
    append_list(list, f.rolling.size(), [&](std::size_t i) {
        const double v = f.rolling[i];
        std::array<char, 32> buffer{};
        const auto [ptr, ec] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), v + 0.0, std::chars_format::general, digits);
        // to_chars writes NaN as a word, which JSON doesn't have, so the buffer is used only for
        // finite values.
        if (!std::isfinite(v) || ec != std::errc()) {
            list += "null";
        } else {
            list.append(buffer.data(), ptr);
        }
    });
}

void append_clocks(std::string& out, std::span<const runs::ScoreClock> clocks) {
    // Null only when no score has a clock. Otherwise both lists keep an entry for each score, null
    // in the gaps, so that positions still match the scores.
    if (std::none_of(clocks.begin(), clocks.end(), [](const runs::ScoreClock& c) { return c.has_value(); })) {
        out += "null";
        return;
    }
    Members m(out);
    // Whole MHz, as the CSV gives them.
    const auto list = [&](std::string_view name, double platform::RunClock::*field) {
        std::string& text = m.key(name);
        append_list(text, clocks.size(), [&](std::size_t i) {
            if (clocks[i]) {
                append_json_number(text, std::round((*clocks[i]).*field));
            } else {
                text += "null";
            }
        });
    };
    list("mean", &platform::RunClock::mean_mhz);
    list("low", &platform::RunClock::lowest_mhz);
}

void append_run_times(std::string& out, const std::optional<RunTimes>& times) {
    if (!times) {
        out += "null";
        return;
    }
    Members m(out);
    m.number("seconds", times->total_seconds);
    m.count("timed", times->timed_runs);
    m.count("runs", times->runs);
}

}  // namespace

void append_json_number(std::string& out, double v) {
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters.
    std::array<char, 32> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v + 0.0);
    if (!std::isfinite(v) || ec != std::errc()) {
        out += "null";
        return;
    }
    out.append(buffer.data(), ptr);
}

void append_json_string(std::string& out, std::string_view text) {
    static constexpr std::string_view hex = "0123456789abcdef";
    // Writes one byte as two hex digits after the zeros: '<' is 0x3C and gives 003c.
    const auto escape = [&out](unsigned code) {
        out += "\\u00";
        out += hex[(code >> 4) & 0xF];
        out += hex[code & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters below.
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch == '<' || ch == '>' || ch == '&') {
            escape(ch);  // "</script>" and "<!--" can't form inside the element
        } else if (text.substr(i, 3) == "\u2028" || text.substr(i, 3) == "\u2029") {
            out += text.substr(i, 3) == "\u2028" ? "\\u2028" : "\\u2029";  // line ends to older script parsers
            // Both separators take three bytes in UTF-8: two are skipped here and one by the loop.
            i += 2;
        } else {
            out += static_cast<char>(ch);
        }
    }
    out += '"';
}

void append_page_data(std::string& out, std::span<const double> data, const Figures& f, const PageContext& c,
                      std::string_view headline) {
    const stats::Stability& s = f.stability;
    Members m(out);
    append_chart(m.key("chart"));
    std::string& scores = m.key("scores");
    append_list(scores, data.size(), [&](std::size_t i) { append_json_number(scores, data[i]); });
    append_stats(m.key("stats"), f);
    append_verdict(m.key("verdict"), s);
    m.text("headline", headline);
    if (s.low && s.high) {
        Members fences(m.key("fences"));
        fences.number("low", *s.low);
        fences.number("high", *s.high);
    } else {
        m.key("fences") += "null";
    }
    append_outliers(m.key("outliers"), s);
    append_rolling(m.key("rolling"), f);
    append_clocks(m.key("clocks"), c.score_clocks);
    append_run_times(m.key("runTimes"), c.run_times);
    std::string& runs = m.key("runs");
    // An empty list is written only when there are no scores but run times are known; scores
    // without known runs, or no run times at all, give null.
    if (c.score_runs.empty() && (!data.empty() || !c.run_times)) {
        runs += "null";
    } else {
        append_list(runs, c.score_runs.size(), [&](std::size_t i) { runs += std::to_string(c.score_runs[i]); });
    }
    append_comparison_data(m.key("compare"), c.compare);
    std::string& notes = m.key("notes");
    append_list(notes, c.notes.size(), [&](std::size_t i) { append_json_string(notes, c.notes[i]); });
}

}  // namespace page
