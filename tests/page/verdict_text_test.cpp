/*
 * Pins the Chinese wording of a series' verdict: the one-line headline and the trend's text with
 * its direction word. Helpers build series with a known shape, stats::summarize and stats::assess
 * turn them into figures, and the page functions put those into words. The texts are compared
 * whole, so a change in a statistic's rounding shows here as much as a change of wording.
 */
#include "page/verdict_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "page/figures.h"
#include "stats/stability.h"
#include "stats/summary.h"
#include "stats/tuner_series.h"

namespace {

using Scores = std::vector<double>;

using tuner_series::long_drift;
using tuner_series::steady_with;

// 3000 runs rising by a point over all of them, with a wobble of +-1.
Scores long_rise() {
    // The rise adds up to 1 point in 1500, under 0.1%, while the wobble repeats every three runs
    // and so adds no trend of its own.
    Scores s;
    for (int i = 0; i < 3000; ++i) s.push_back(1500 + i / 3000.0 + (i % 3) - 1);
    return s;
}

// Meant for n up to the series' length; a larger n would pad it with scores of 0.
Scores first_runs(Scores s, std::size_t n) {
    s.resize(n);
    return s;
}

// 30 steady runs after a first one 2% up.
Scores cold_start() {
    // Run 0 is overwritten last. The first three runs are then 1530, 1501 and 1500, mean 1510.3,
    // and the last three 1501, 1500 and 1501, mean 1500.7, which gives the −0.6% in the table.
    Scores s(30, 1500);
    for (std::size_t i = 1; i < 30; i += 2) s[i] = 1501;
    s[0] = 1530;
    return s;
}

// Both statistics must come from the same data, since the headline mixes their figures.
std::string headline_of(const Scores& data, std::string_view cpu = "AMD EPYC") {
    return page::headline(stats::summarize(data), stats::assess(data), cpu);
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
    // Stability is the lowest score over the highest: 1485 / 1500 = 99.00% for two runs. The same
    // failed run gives two outcomes: among 20 runs the line shows 412 / 1500 = 27.47% as failed
    // with 99.73% beside it, among 30 it shows 99.73% as passed.
    const std::vector<Case> cases = {
        {"no runs", {}, "0 次 · AMD EPYC"},
        {"two runs", {1500, 1485}, "2 次 · 中位数 1492.5 · 稳定性 99.00% 仅供参考（少于 10 次） · AMD EPYC"},
        {"10 flat runs",
         {1502, 1497, 1500, 1495, 1503, 1499, 1501, 1496, 1500, 1494},
         "10 次 · 中位数 1499.5 · 前 3 次 1499.7 → 后 3 次 1496.7（−0.2%，无明显升降） · 稳定性 99.40% 通过 · AMD "
         "EPYC"},
        {"one failed run", steady_with(412, 15),
         "30 次 · 中位数 1498.0 · 前 3 次 1498.0 → 后 3 次 1498.7（0.0%，无明显升降，不计离群值） · 稳定性 99.73% 通过 "
         "· "
         "AMD EPYC"},
        {"one failed run in 20", first_runs(steady_with(412, 15), 20),
         "20 次 · 中位数 1498.0 · 前 3 次 1498.0 → 后 3 次 1498.7（0.0%，无明显升降，不计离群值） · 稳定性 27.47% "
         "未通过，不计 1 次离群值 99.73% · AMD EPYC"},
        {"one corrupt run early on", steady_with(1e300, 1),
         "30 次 · 中位数 1498.0 · 前 3 次 1497.7 → 后 3 次 1498.7（+0.1%，无明显升降，不计离群值） · 稳定性 99.73% "
         "通过 · "
         "AMD EPYC"},
        {"a cold first run", cold_start(),
         "30 次 · 中位数 1501.0 · 首次（冷机）高于其余 2.0% · 前 3 次 1510.3 → 后 3 次 1500.7（−0.6%，无明显升降） · "
         "稳定性 99.93% 通过 · AMD EPYC"},
        {"500 runs drifting down", long_drift(),
         "500 次 · 中位数 1484.5 · 前 50 次 1543.7 → 后 50 次 1426.6（−7.6%，持续下降） · 稳定性 92.48% 未通过 · AMD "
         "EPYC"},
    };
    for (const Case& c : cases) EXPECT_EQ(headline_of(c.data), c.line) << c.what;
    // An empty processor name takes its separator with it, so the line doesn't end in a dangling
    // dot.
    EXPECT_EQ(headline_of({1500, 1485}, ""), "2 次 · 中位数 1492.5 · 稳定性 99.00% 仅供参考（少于 10 次）");
}

TEST(TrendText, FindingOrWithinTheNoise) {
    struct Case {
        std::string what;
        Scores data;
        std::string text;
        std::string word;
    };
    // Two points always fit a line exactly, so there is no scatter to judge by and the text gives
    // −15.0 without a ± figure. Four points falling by 10 give three steps, −30.0 ± 0.0, which is
    // a finding.
    const std::vector<Case> cases = {
        {"two runs", {1500, 1485}, "无从判断（全程 −15.0 分，−1.0%）", "无明显升降"},
        {"a clean line", {1500, 1490, 1480, 1470}, "全程 −30.0 ± 0.0 分，−2.0%", "持续下降"},
        {"equal scores", Scores(12, 1500), "持平（全程 0.0 分）", "无明显升降"},
        {"rising out of the scatter",
         {1400, 1420, 1410, 1430, 1440, 1435, 1460, 1450, 1470, 1480},
         "全程 +73.9 ± 15.0 分，+5.3%",
         "持续上升"},
        // Beyond the scatter, but a tenth of a percent over the series.
        {"a long steady series, slowly rising", long_rise(), "可忽略（全程 +1.0 ± 0.1 分，+0.1%，不足 1%）",
         "无明显升降"},
    };
    for (const Case& c : cases) {
        const stats::Stability s = stats::assess(c.data);
        EXPECT_EQ(page::trend_text(s.all), c.text) << c.what;
        EXPECT_EQ(page::direction_word(s.all), c.word) << c.what;
    }
}

}  // namespace
