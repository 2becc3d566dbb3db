/*
 * Builds whole pages with chart_page on a worker pool made for the call, cuts the SVG, the JSON
 * and the score text out of the HTML by plain string search, and checks each piece. Expected
 * values come either from fixed text or from calling the layout, statistics and score text
 * functions directly on the same scores. Because the pieces are found by their exact opening
 * markup, a change to an id, a class or the order of attributes shows up here as an empty piece.
 * The last two tests cover the escaping and number formatting functions without a page.
 */
#include "page/chart_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "page/chart_layout.h"
#include "page/format.h"
#include "page/score_text.h"
#include "pool/worker_pool.h"
#include "stats/rolling_mean.h"
#include "stats/stability.h"
#include "text/utf8.h"

namespace {

using Scores = std::vector<double>;

// Returns the text from the start of the first match of from up to, but not including, the next
// to. The opening marker stays in the result, so callers skip or expect it. If either marker is
// absent the result is empty, and a check that something is not in it would then pass by itself.
std::string between(const std::string& page, const std::string& from, const std::string& to) {
    const auto a = page.find(from);
    const auto b = page.find(to, a);
    if (a == std::string::npos || b == std::string::npos) return {};
    return page.substr(a, b - a);
}

// The page as the program makes it, on a pool of its own.
std::string page_of(const Scores& data, unsigned helpers = 2) {
    // The pool lives just for this call, so pages made with different helper counts share no
    // threads.
    pool::WorkerPool pool(helpers);
    return page::chart_page(data, pool);
}

std::string svg_of(const std::string& page) { return between(page, "<svg", "</svg>"); }
std::string json_of(const std::string& page) { return between(page, "id=\"r15-data\">", "</script>"); }
// The score text as the script reads it: the whole text of its parts.
std::string scores_of(const std::string& page) {
    // An empty list gives an empty text, so a layout that cannot be read is reported as "?" to
    // keep the two apart. Only script elements standing directly one after another are accepted;
    // even white space between them gives "?".
    const std::string from = R"(<div id="r15-scores" hidden>)";
    const std::string parts = between(page, from, "</div>");
    if (parts.empty()) return "?";
    std::string text;
    const std::string open = R"(<script type="text/plain">)";
    for (std::size_t at = from.size(); at < parts.size();) {
        if (parts.compare(at, open.size(), open) != 0) return "?";
        const std::size_t end = parts.find("</script>", at);
        if (end == std::string::npos) return "?";
        text += parts.substr(at + open.size(), end - at - open.size());
        // Continues right behind the closing tag, where the next part must open or the div must
        // end.
        at = end + std::string_view("</script>").size();
    }
    return text;
}
std::string text_of(const Scores& data) {
    std::string out;
    page::append_score_text(out, data);
    return out;
}

std::string lower_case(std::string s) {
    // The page holds UTF-8 bytes above 127, which may be negative as char; tolower is defined only
    // for values of unsigned char and EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST(ChartPage, CarriesEveryNamedElementOfTheChart) {
    const std::string page = page_of(Scores{1501, 1490, 1488});
    EXPECT_TRUE(text::is_valid_utf8(page));
    const std::string svg = svg_of(page);
    for (const char* piece : {"fill=\"#9AC0CD\"", ">循环次数<", ">得分<", ">R15循环跑分成绩<", "stroke-width=\"5\"",
                              "最大值 1501", "最小值 1488", "平均值 1493", "class=\"series\"", ">2500<"})
        EXPECT_NE(svg.find(piece), std::string::npos) << piece;
    const std::string json = json_of(page);
    for (const char* piece : {R"("max":"2500")", R"("type":"max","name":"最大值")", R"("type":"min","name":"最小值")",
                              R"("type":"average","name":"平均值")", R"("nums":3)"})
        EXPECT_NE(json.find(piece), std::string::npos) << piece;
    EXPECT_EQ(json.find("\"data\":[1501"), std::string::npos);  // the scores are not in the JSON
    EXPECT_EQ(scores_of(page), text_of({1501, 1490, 1488}));
    // The marks come from the overload that also fills a second string, called with its default
    // spacing, so the page must use that same default.
    std::string text;
    std::string marks;
    page::append_score_text(text, marks, Scores{1501, 1490, 1488});
    // The slice keeps its opening marker, so the expected text starts with it too.
    EXPECT_EQ(between(page, "id=\"r15-score-marks\">", "</script>"), "id=\"r15-score-marks\">" + marks);
    EXPECT_EQ(page.find("<title>"), page.find("<title>R15曲线图</title>"));
    EXPECT_EQ(svg.find("<title"), std::string::npos);  // the chart itself has no title
}

TEST(ChartPage, EmptyListGivesAxesAndSettingsWithoutPointsOrMarks) {
    const std::string page = page_of(Scores{});
    const std::string svg = svg_of(page);
    EXPECT_NE(svg.find(">循环次数<"), std::string::npos);
    EXPECT_NE(svg.find(">得分<"), std::string::npos);
    EXPECT_EQ(svg.find("class=\"series\""), std::string::npos);
    EXPECT_EQ(svg.find("class=\"mark"), std::string::npos);
    // The closing brace right after the mean is part of the match: with no scores, no further
    // field may follow it in that object.
    EXPECT_NE(json_of(page).find(R"("nums":0,"mean":0})"), std::string::npos);
    EXPECT_EQ(scores_of(page), "");
}

TEST(ChartPage, NoNanOrInfinityForHugeAndNegativeScores) {
    constexpr double largest = std::numeric_limits<double>::max();
    const std::vector<Scores> cases = {
        {largest, -largest}, {1e308, 1e308, -7}, {-largest}, {-3, -1500, -2}, {3000, 1e300}};
    for (const auto& data : cases) {
        const std::string page = page_of(data);
        // Lower case lets one search catch NaN, nan, Infinity and INF alike. It also means that no
        // label or attribute in the drawing may contain these letters by chance.
        const std::string svg = lower_case(svg_of(page));
        ASSERT_FALSE(svg.empty());
        EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
        EXPECT_EQ(svg.find("inf"), std::string::npos) << svg;
        // A null would mean that a number could not be written as JSON.
        EXPECT_EQ(lower_case(json_of(page)).find("null"), std::string::npos);
    }
}

TEST(ChartPage, ClippedRunsGetAMarkAtTheTopEdge) {
    const std::string svg = svg_of(page_of(Scores{1500, 2600, 1e308, 1400}));
    EXPECT_NE(svg.find("超出 2500"), std::string::npos);
    EXPECT_NE(svg.find("最大值 1e+308"), std::string::npos);
    const std::string clips =
        between(svg, R"(<path class="clip-mark" fill="#ffb300" stroke="#5d4037" stroke-width)", "\"/>");
    // Each mark is one closed outline ending in z, and 2600 and 1e308 are the two scores above
    // 2500. Another z anywhere on this path element would upset the count.
    EXPECT_EQ(std::count(clips.begin(), clips.end(), 'z'), 2);
}

TEST(ChartPage, SvgSizeStopsGrowingWhileTheTextKeepsEveryScore) {
    const auto series = [](std::size_t nums) {
        Scores data(nums);
        for (std::size_t i = 0; i < nums; ++i) data[i] = 1400 + static_cast<double>((i * 7919) % 150);
        return data;
    };
    const std::string small = page_of(series(20'000));
    const std::string large = page_of(series(400'000));
    // Twenty times the scores may enlarge the drawing by at most a tenth, since the line is
    // thinned to a bounded number of points.
    EXPECT_LT(svg_of(large).size(), svg_of(small).size() * 11 / 10);
    EXPECT_LT(svg_of(large).size(), std::size_t{100'000});
    EXPECT_EQ(scores_of(large), text_of(series(400'000)));
    // Fewer than two characters a score, over 400,000 scores.
    EXPECT_LT(scores_of(large).size(), std::size_t{400'000} * 2);
}

// A long series is worked out in parts side by side: the page must not
// depend on which thread did which part, or when.
TEST(ChartPage, SamePageOnThePoolAsOnTheCallerAlone) {
    const std::vector<std::pair<const char*, Scores>> cases = {
        {"level with noise",
         [] {
             Scores data(30'000);
             for (std::size_t i = 0; i < data.size(); ++i) data[i] = 1500 + static_cast<double>((i * 7919) % 21);
             return data;
         }()},
        {"level, just long enough for the pool", Scores(4096, 1450)},
    };
    for (const auto& [what, data] : cases) {
        // With no helpers the calling thread does all the work, which makes this page the
        // reference; the others must match it byte for byte.
        const std::string alone = page_of(data, 0);
        for (const unsigned helpers : {1u, 3u}) EXPECT_EQ(page_of(data, helpers), alone) << what << ", " << helpers;
    }
}

// The rolling mean's path may leave out a point only where it falls on the
// point before it or inside a level stretch, on the drawing's grid.
TEST(ChartPage, RollingMeanLeavesOutOnlyPointsThatDoNotChangeItsLine) {
    using Grid = std::pair<std::string, std::string>;
    // Writes a coordinate as the drawing does, to one decimal and without a final ".0", so 12.04
    // becomes "12". Comparing these strings compares positions on the drawing's grid, not the
    // finer doubles behind them.
    const auto tenth = [](double v) {
        std::array<char, 32> buf{};
        const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 1).ptr;
        std::string t(buf.data(), end);
        return t.ends_with(".0") ? t.substr(0, t.size() - 2) : t;
    };
    // Reads the pairs after the first M, separated by white space, until no full pair is left.
    // This relies on the path being a single M followed by bare numbers, on no capital M in
    // earlier attributes, and on d being the last attribute.
    const auto parse = [](const std::string& d) {
        std::vector<Grid> points;
        std::istringstream in(d.substr(d.find('M') + 1));
        for (std::string x, y; in >> x >> y;) points.emplace_back(x, y);
        return points;
    };
    const std::vector<std::pair<const char*, double (*)(std::size_t)>> shapes = {
        {"level with noise", [](std::size_t i) { return 1500.0 + static_cast<double>((i * 7919) % 21); }},
        {"steps",
         [](std::size_t i) {
             // The level rises by 50 every 4000 runs: run 8000 gives 1400 + 100 + 8 = 1508.
             return 1400.0 + 50.0 * std::floor(static_cast<double>(i) / 4000) + static_cast<double>(i % 9);
         }},
        {"a slow slope",
         [](std::size_t i) { return 1400.0 + static_cast<double>(i) / 100 + static_cast<double>(i % 7); }},
    };
    for (const auto& [what, score] : shapes) {
        Scores data(20'000);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = score(i);
        const page::ChartLayout c = page::lay_out(data);
        const stats::Stability s = stats::assess(data);
        const std::vector<double> mean = stats::rolling_mean(data, s.rolling, *s.low, *s.high);
        // The points the path would have if nothing were left out: one for each run the layout
        // kept, except where the rolling mean is NaN.
        std::vector<Grid> all;
        for (const std::size_t i : c.runs)
            if (!std::isnan(mean[i]))
                all.emplace_back(tenth(page::to_px(c.x, static_cast<double>(i))), tenth(page::to_py(c.y, mean[i])));
        const std::string svg = svg_of(page_of(data));
        const std::vector<Grid> drawn = parse(between(svg, R"(<path class="rolling")", "\"/>"));
        ASSERT_GE(drawn.size(), 2U) << what;
        EXPECT_EQ(drawn.front(), all.front()) << what;
        EXPECT_EQ(drawn.back(), all.back()) << what;
        for (std::size_t j = 1; j < drawn.size(); ++j) EXPECT_NE(drawn[j], drawn[j - 1]) << what << " at " << j;
        // Walks both lists once, in order. Points before j have been matched, so drawn[j - 1] and
        // drawn[j] enclose any point that was left out.
        std::size_t j = 0;  // the drawn point at or after this one
        for (const Grid& p : all) {
            if (j < drawn.size() && drawn[j] == p) {
                ++j;
                continue;
            }
            const bool repeated = j > 0 && drawn[j - 1] == p;
            // Between drawn points (10, 50) and (14, 50) the point (12, 50) may be missing, but
            // (12, 50.1) may not, as the line would then pass beside it.
            const bool level =
                j > 0 && j < drawn.size() && drawn[j - 1].second == p.second && drawn[j].second == p.second;
            EXPECT_TRUE(repeated || level) << what << ": (" << p.first << ", " << p.second << ") is off the line";
        }
        // The index reaches the end only if each drawn point was found among the full list in the
        // same order.
        EXPECT_EQ(j, drawn.size()) << what << ": drawn points that are not the mean's";
    }
}

TEST(ChartPage, SymbolsOnlyWhileTheyDoNotCrowd) {
    const auto symbols = [](std::size_t nums) {
        const std::string svg = svg_of(page_of(Scores(nums, 1500)));
        const std::string group = between(svg, "<g class=\"symbols\"", "</g>");
        // Counts opening brackets and takes off the one of the group's own tag. With no group
        // nothing is taken off, since 0 - 1 would wrap to a huge unsigned number.
        return static_cast<std::size_t>(std::count(group.begin(), group.end(), '<')) - (group.empty() ? 0 : 1);
    };
    EXPECT_EQ(symbols(20), 20U);
    EXPECT_EQ(symbols(84), 84U);
    EXPECT_EQ(symbols(500), 0U);
}

TEST(Escaping, HtmlAndJsonStrings) {
    std::string html;
    page::append_html_escaped(html, "a<b>&\"c'");
    EXPECT_EQ(html, "a&lt;b&gt;&amp;&quot;c&#39;");
    std::string json;
    page::append_json_string(json, "</script><!--\"\\\n\x01\u2028\u2029得分");
    EXPECT_EQ(json, R"("\u003c/script\u003e\u003c!--\"\\\u000a\u0001\u2028\u2029得分")");
}

TEST(FormatValue, WholeDecimalAndHuge) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // The second number is the most decimals to show; trailing zeros are dropped, and a value that
    // rounds to nothing loses its minus sign. From 1e15 on the text turns to exponent form with at
    // most four significant digits, so -1.7976931348623157e308 gives -1.798e+308.
    const std::vector<Case> cases = {
        {1503, 0, "1503"},
        {-7, 0, "-7"},
        {1483.6, 2, "1483.6"},
        {1483.456, 2, "1483.46"},
        {1500, 2, "1500"},
        {-0.001, 2, "0"},
        {999999999999999, 0, "999999999999999"},
        {1e15, 0, "1e+15"},
        {1.75e307, 2, "1.75e+307"},
        {-1.7976931348623157e308, 0, "-1.798e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(page::format_value(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
