/*
 * Builds whole pages with chart_page and checks them from two sides: the HTML a reader sees, and
 * the JSON data object embedded for the script. Small helpers cut a piece out of the page by the
 * text around it and parse the data object, so most tests go from scores to page to extracted
 * piece. Where a figure has a source in the program, such as the rolling mean, it is computed
 * again and compared. The last tests call the escaping and number formatting directly.
 */
#include "page/chart_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "mini_json.h"
#include "page/format.h"
#include "page/page_context.h"
#include "page/page_data.h"
#include "stats/rolling_mean.h"
#include "stats/stability.h"
#include "text/utf8.h"

namespace {

using Scores = std::vector<double>;

// Returns what lies between the first `from` and the next `to` after it. The result is empty when
// nothing lies between them and also when either is missing.
std::string between(const std::string& page, const std::string& from, const std::string& to) {
    const auto a = page.find(from);
    if (a == std::string::npos) return {};
    const auto b = page.find(to, a + from.size());
    if (b == std::string::npos) return {};
    return page.substr(a + from.size(), b - a - from.size());
}

std::string json_of(const std::string& page) {
    return between(page, R"(<script type="application/json" id="r15-data">)", "</script>");
}
mini_json::Value data_of(const std::string& page) { return mini_json::parse(json_of(page)); }

std::string lower_case(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, and the bytes of Chinese text are negative where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST(ChartPage, DataObjectCarriesTheChartAndTheFigures) {
    const std::string page = page::chart_page(Scores{1501, 1490, 1488});
    EXPECT_TRUE(text::is_valid_utf8(page));
    EXPECT_EQ(page.find("<title>"), page.find("<title>R15曲线图</title>"));
    const mini_json::Value d = data_of(page);
    const mini_json::Value& chart = d["chart"];
    EXPECT_EQ(chart["background"].string(), "#9AC0CD");
    EXPECT_EQ(chart["x"].string(), "循环次数");
    EXPECT_EQ(chart["y"].string(), "得分");
    EXPECT_EQ(chart["series"].string(), "R15循环跑分成绩");
    EXPECT_EQ(chart["marks"]["max"].string(), "最大值");
    EXPECT_EQ(chart["marks"]["min"].string(), "最小值");
    EXPECT_EQ(chart["average"].string(), "平均值");
    EXPECT_EQ(chart["bound"].string(), "2500");  // as text, not as a number
    EXPECT_EQ(d["scores"].numbers(), (Scores{1501, 1490, 1488}));
    // (1501 + 1490 + 1488) / 3 = 1493. The two indexes below count from 0, unlike the run numbers
    // shown to the reader.
    EXPECT_DOUBLE_EQ(d["stats"]["mean"].number(), 1493);
    EXPECT_EQ(d["stats"]["maxIndex"].number(), 0);
    EXPECT_EQ(d["stats"]["minIndex"].number(), 2);
    EXPECT_EQ(d["verdict"]["word"].string(), "仅供参考");
    // The headline stands both in the HTML and in the data object, and the two have to agree.
    EXPECT_EQ(d["headline"].string(), between(page, "<p id=\"r15-headline\">", "</p>"));
    EXPECT_TRUE(d["notes"].array().empty());
    // Nothing of the chart is drawn before the script draws it.
    EXPECT_NE(page.find("aria-label=\"R15循环跑分成绩\"></svg>"), std::string::npos);
    // Only the part before the data object is searched, so whatever follows it may mention a path.
    EXPECT_EQ(page.substr(0, page.find("id=\"r15-data\"")).find("<path"), std::string::npos);
    // Fields the script never read are gone.
    for (const char* unread : {"\"tooltip\"", "\"type\"", "\"lineStyle\""})
        EXPECT_EQ(json_of(page).find(unread), std::string::npos) << unread;
}

// Runs read together are grouped alike, though one has four digits.
TEST(ChartPage, OutlierRunsNumberedAlike) {
    Scores data(12'000, 1500);
    // Ordinary scores alternate between 1500 and 1501, so the two set below lie far outside. They
    // must be set after this loop, which would overwrite index 11'000. Index 6589 is run 6,590.
    for (std::size_t i = 0; i < data.size(); i += 2) data[i] = 1501;
    data[6589] = 9000;
    data[11'000] = 100;
    const std::string list = between(page::chart_page(data), "<ol id=\"r15-outliers\">", "</ol>");
    EXPECT_NE(list.find(">第 6,590 次：9000<"), std::string::npos) << list;
    EXPECT_NE(list.find(">第 11,001 次：100<"), std::string::npos) << list;
}

// Too few runs to compare the clock early and late: their mean still shows.
TEST(ChartPage, ClockRowBelowSixRunsShowsTheMeanClock) {
    page::PageContext c;
    c.run_times = page::RunTimes{};
    // The mean takes the first figure of each clock and leaves out the run without one: (4150 +
    // 3750) / 2 = 3950 MHz, shown as 3.95 GHz. The second figures would give 3.80, and counting
    // the missing run as zero would give 2.63.
    c.score_clocks = {platform::RunClock{4150, 4000}, std::nullopt, platform::RunClock{3750, 3600}};
    const std::string page = page::chart_page(Scores{1501, 1490, 1488}, c);
    // The clock row is cut out first, because other rows may use the same class for their values.
    EXPECT_EQ(between(between(page, "id=\"r15-clock\"", "</dd>"), "<span class=\"v\">", "</span>"), "平均 3.95 GHz");
}

TEST(ChartPage, EmptyListStillCarriesTheSettings) {
    const std::string page = page::chart_page(Scores{});
    const mini_json::Value d = data_of(page);
    EXPECT_EQ(d["chart"]["bound"].string(), "2500");
    EXPECT_TRUE(d["scores"].array().empty());
    // With no scores there is nothing to compute, so the figures are null, not zeros that could
    // pass for results.
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(d["stats"].v));
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(d["rolling"].v));
    EXPECT_NE(page.find("结果日志中没有得分。"), std::string::npos);
}

TEST(ChartPage, HugeAndNegativeScoresReadBackExactlyWithoutNanOrInfinity) {
    constexpr double largest = std::numeric_limits<double>::max();
    // Chosen so that plain arithmetic overflows: 1e308 + 1e308 is beyond the largest double, and
    // so is the distance from -largest to largest. Thirty scores are also enough for a rolling
    // mean, which starts at ten.
    const std::vector<Scores> cases = {{largest, -largest}, {1e308, 1e308, -7}, {-largest},
                                       {-3, -1500, -2},     {3000, 1e300},      Scores(30, largest)};
    for (const auto& data : cases) {
        const std::string page = page::chart_page(data);
        // Lower case lets one search find NaN, nan, Inf and Infinity alike.
        const std::string json = lower_case(json_of(page));
        EXPECT_EQ(json.find("nan"), std::string::npos) << json;
        EXPECT_EQ(json.find("inf"), std::string::npos) << json;
        EXPECT_EQ(data_of(page)["scores"].numbers(), data);
        EXPECT_EQ(lower_case(page).find("nan"), std::string::npos);
    }
}

TEST(ChartPage, NotesStandFirstInTheSummaryAndInTheData) {
    page::PageContext context;
    context.notes = {"没有一次跑分启动成功：请检查 R15 & 重试", "4 次运行得到 7 个得分"};
    // Notes have to appear without any scores too, since a note may be what explains their
    // absence.
    for (const Scores& data : {Scores{}, Scores{1500, 1490}}) {
        const std::string page = page::chart_page(data, context);
        const std::string summary = between(page, "<h2>统计摘要</h2>\n", "<dl>");
        EXPECT_EQ(summary,
                  "<p class=\"note\">没有一次跑分启动成功：请检查 R15 &amp; 重试</p>\n"
                  "<p class=\"note\">4 次运行得到 7 个得分</p>\n");
        // As written: a JSON text that is safe inside the script element.
        EXPECT_NE(
            json_of(page).find(R"("notes":["没有一次跑分启动成功：请检查 R15 \u0026 重试","4 次运行得到 7 个得分"]})"),
            std::string::npos);
    }
}

// The rolling mean is the program's, to a ten-thousandth of the fences' span.
TEST(ChartPage, RollingMeanAtEveryRunFromTenRuns) {
    // Nine and ten runs lie on either side of the point where the rolling mean begins; 20'000
    // tests a long series.
    for (const std::size_t nums : {std::size_t{9}, std::size_t{10}, std::size_t{20'000}}) {
        Scores data(nums);
        // A slow fall of one point per 200 runs with a repeatable scatter on top. 7919 leaves 2
        // when divided by 21, so the scatter goes 0, 2, 4 and so on and takes each value from 0 to
        // 20 once in 21 runs.
        for (std::size_t i = 0; i < nums; ++i)
            data[i] = 1500 - static_cast<double>(i) / 200 + static_cast<double>((i * 7919) % 21);
        const mini_json::Value d = data_of(page::chart_page(data));
        const stats::Stability s = stats::assess(data);
        if (nums < 10) {
            EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(d["rolling"].v));
            continue;
        }
        EXPECT_EQ(d["rolling"]["window"].number(), static_cast<double>(s.rolling));
        const std::vector<double> want = stats::rolling_mean(data, s.rolling, *s.low, *s.high);
        const std::vector<double> got = d["rolling"]["mean"].numbers();
        ASSERT_EQ(got.size(), nums);
        // With fences at 1400 and 1600, for example, the page's mean may differ by 0.02, which
        // leaves room for writing it with fewer digits.
        for (std::size_t i = 0; i < nums; ++i) EXPECT_NEAR(got[i], want[i], (*s.high - *s.low) / 1e4) << i;
    }
}

TEST(ChartPage, RangeCaptionAsTheScriptWritesIt) {
    const auto range = [](std::size_t nums) {
        return between(page::chart_page(Scores(nums, 1500)), "<span id=\"r15-range\">", "</span>");
    };
    // With fewer than two runs there is no range to name, so the caption is empty.
    EXPECT_EQ(range(0), "");
    EXPECT_EQ(range(1), "");
    EXPECT_EQ(range(500), "第 1–500 次，共 500 次");
    EXPECT_EQ(range(20'000), "第 1–20,000 次，共 20,000 次");
}

TEST(Escaping, HtmlAndJsonStrings) {
    std::string html;
    page::append_html_escaped(html, "a<b>&\"c'");
    EXPECT_EQ(html, "a&lt;b&gt;&amp;&quot;c&#39;");
    std::string json;
    // Besides quotes, backslashes and control characters, "<" and ">" are escaped, which keeps
    // "</script>" and "<!--" from being read as markup. U+2028 and U+2029 are escaped as well,
    // because older JavaScript takes them for line ends inside a string literal.
    page::append_json_string(json, "</script><!--\"\\\n\x01\u2028\u2029得分");
    EXPECT_EQ(json, R"("\u003c/script\u003e\u003c!--\"\\\u000a\u0001\u2028\u2029得分")");
}

TEST(FormatValue, WholeDecimalAndHuge) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // The decimals are an upper limit: 1483.6 gains no zero, and -0.001 becomes 0 without a minus
    // sign. From 1e15 on the exponent form takes over, with at most four significant digits, so
    // the largest double ends in 1.798e+308.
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
