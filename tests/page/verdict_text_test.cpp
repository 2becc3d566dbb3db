/*
 * Pins the page's Chinese wording to exact strings, so a change in rounding, punctuation or a
 * threshold shows as a failed comparison. Each series of scores passes through stats::assess; the
 * headline also takes page::summarize and a processor name, while the trend text and direction
 * word read the assessment's figures for all runs. The tables carry the edge cases: no runs, too
 * few runs, outliers and drift.
 */
#include "page/verdict_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "page/chart_layout.h"
#include "stats/stability.h"
#include "stats/tuner_series.h"

namespace {

using Scores = std::vector<double>;

using tuner_series::long_drift;
using tuner_series::steady_with;

// 3000 runs rising by a point over all of them, with a wobble of +-1.
Scores long_rise() {
    // The wobble repeats -1, 0, 1 and sums to zero over each three runs. What is left is 1/3000 of
    // a point a run, about 0.0333 per 100 runs.
    Scores s;
    for (int i = 0; i < 3000; ++i) s.push_back(1500 + i / 3000.0 + (i % 3) - 1);
    return s;
}

std::string headline_of(const Scores& data, std::string_view cpu = "AMD EPYC") {
    return page::headline(page::summarize(data), stats::assess(data), cpu);
}

// The headline reads the series as a tuner would: a provisional verdict on
// few runs, early against late with its direction, the stability figure
// without the outliers beside the one with them.
TEST(Headline, TableOfSeries) {
    struct Case {
        std::string what;
        Scores data;
        std::string line;
    };
    // The early and late figures are rounded means: 1502, 1497 and 1500 average 1499.67, shown as
    // 1500, and 1496, 1500 and 1494 average 1496.67, shown as 1497.
    const std::vector<Case> cases = {
        {"no runs", {}, "0 次 · AMD EPYC"},
        {"two runs", {1500, 1485}, "2 次 · 中位数 1492.5 · 稳定性 99% 仅供参考（少于 10 次） · AMD EPYC"},
        {"10 flat runs",
         {1502, 1497, 1500, 1495, 1503, 1499, 1501, 1496, 1500, 1494},
         "10 次 · 中位数 1499.5 · 前 3 次 1500 → 后 3 次 1497（-0.2%，无明显升降） · 稳定性 99.4% 通过 · AMD EPYC"},
        {"one failed run", steady_with(412, 15),
         "30 次 · 中位数 1498 · 前 3 次 1498 → 后 3 次 1499（0%，无明显升降） · 稳定性 27.47% 未通过，不计 1 "
         "次离群值 99.73% · AMD EPYC"},
        {"one corrupt run early on", steady_with(1e300, 1),
         "30 次 · 中位数 1498 · 前 3 次 1498 → 后 3 次 1499（+0.1%，无明显升降） · 稳定性 0% 未通过，不计 1 "
         "次离群值 99.73% · AMD EPYC"},
        {"500 runs drifting down", long_drift(),
         "500 次 · 中位数 1484.5 · 前 50 次 1544 → 后 50 次 1427（-7.6%，持续下降） · 稳定性 90.82% 未通过 · AMD EPYC"},
    };
    for (const Case& c : cases) EXPECT_EQ(headline_of(c.data), c.line) << c.what;
    // With no processor name the separator before it must go too.
    EXPECT_EQ(headline_of({1500, 1485}, ""), "2 次 · 中位数 1492.5 · 稳定性 99% 仅供参考（少于 10 次）");
}

TEST(TrendText, FindingOrWithinTheNoise) {
    struct Case {
        std::string what;
        Scores data;
        std::string text;
        std::string word;
    };
    // Two runs give a slope, -15 a run or -1500 per 100, but no scatter to judge it by, so the
    // word stays neutral. Four runs on an exact line leave no scatter at all, hence the error of
    // 0.
    const std::vector<Case> cases = {
        {"two runs", {1500, 1485}, "无从判断（-1500 分/100 次）", "无明显升降"},
        {"a clean line", {1500, 1490, 1480, 1470}, "-1000 ± 0 分/100 次", "持续下降"},
        {"equal scores", Scores(12, 1500), "持平（0 分/100 次）", "无明显升降"},
        {"rising out of the scatter",
         {1400, 1420, 1410, 1430, 1440, 1435, 1460, 1450, 1470, 1480},
         "+821.21 ± 166.75 分/100 次",
         "持续上升"},
        // Slope 0.03342 +- 0.00344 per 100 runs.
        {"a long steady series, slowly rising", long_rise(), "+0.0334 ± 0.0034 分/100 次", "持续上升"},
    };
    for (const Case& c : cases) {
        const stats::Stability s = stats::assess(c.data);
        EXPECT_EQ(page::trend_text(s.all), c.text) << c.what;
        EXPECT_EQ(page::direction_word(s.all), c.word) << c.what;
    }
}

}  // namespace
