#include "stats/stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "page/format.h"
#include "stats/rolling_mean.h"
#include "stats/spread.h"
#include "stats/tuner_series.h"

namespace {

using Scores = std::vector<double>;
using Figure = std::optional<double>;
constexpr double largest = std::numeric_limits<double>::max();
const Figure none = std::nullopt;

Scores repeat(double v, std::size_t n) {
    Scores s(n, v);
    return s;
}

Scores joined(Scores a, const Scores& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Scores drift() {
    Scores s;
    for (int i = 0; i < 100; ++i) s.push_back(1500 - i);
    return s;
}

using tuner_series::long_drift;
using tuner_series::noisy;
using tuner_series::steady_with;

// 60 runs that wobble between 1498 and 1502, one of them replaced.
Scores wobble_with(double odd, std::size_t at) {
    Scores s;
    for (int i = 0; i < 60; ++i) s.push_back(1498 + i % 5);
    s[at] = odd;
    return s;
}

struct Case {
    std::string what;
    Scores data;
    Figure percent;
    std::optional<bool> pass;
    Figure early_late;
    Figure median;
    Figure mad;
    Figure change;                      // over the whole series
    std::vector<std::size_t> outliers;  // first runs of the list, in order
};

void expect_figure(const char* name, const Figure& got, const Figure& want) {
    ASSERT_EQ(got.has_value(), want.has_value()) << name;
    if (!want) return;
    EXPECT_TRUE(std::isfinite(*got)) << name;
    EXPECT_NEAR(*got, *want, std::max(1e-9, std::fabs(*want) * 1e-12)) << name;
}

TEST(Assess, TableOfSeries) {
    const std::vector<Case> cases = {
        {"empty", {}, none, std::nullopt, none, none, none, none, {}},
        {"one run", {1500}, none, std::nullopt, none, 1500, 0, none, {}},
        {"two runs", {1500, 1455}, 97, true, none, 1477.5, 22.5, -45, {}},
        {"all equal", repeat(1500, 10), 100, true, 0, 1500, 0, 0, {}},
        // First ten average 1495.5, last ten 1405.5; the fifth lowest and highest decide.
        {"a drift of one point a run", drift(), 1405.0 / 1496 * 100, false, -90 / 1495.5 * 100, 1450.5, 25, -99, {}},
        // Slope: 50 * (-1250 - 1250) / (100 * 9999 / 12) per run, over 99 runs.
        {"a step down halfway",
         joined(repeat(1500, 50), repeat(1400, 50)),
         1400.0 / 1500 * 100,
         false,
         -100.0 / 1500 * 100,
         1450,
         50,
         -125000.0 / 83325 * 99,
         {}},
        {"the 97% edge, just in", {10000, 9700}, 97, true, none, 9850, 150, -300, {}},
        {"the 97% edge, just out", {10000, 9699}, 96.99, false, none, 9849.5, 150.5, -301, {}},
        {"highest 0", {0, -5}, none, std::nullopt, none, -2.5, 2.5, -5, {}},
        {"a highest of 0 or less", {-10, -20}, none, std::nullopt, none, -15, 5, -10, {}},
        // Slope: 15 * (-4.5 - 4.5) / 17.5 / 100 per run, over 5 runs.
        {"six runs: windows of three", {1500, 1500, 1500, 1470, 1470, 1470}, 98, true, -2, 1485, 15, -675.0 / 17.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const stats::Stability s = stats::assess(c.data);
        expect_figure("percent", s.all.percent, c.percent);
        EXPECT_EQ(s.all.pass, c.pass);
        expect_figure("early_late", s.all.early_late, c.early_late);
        expect_figure("median", s.median, c.median);
        expect_figure("mad", s.mad, c.mad);
        expect_figure("change", s.all.change, c.change);
        std::vector<std::size_t> listed;
        for (const auto& o : s.outliers) listed.push_back(o.index);
        EXPECT_EQ(listed, c.outliers);
    }
}

// How far each series' verdict may be trusted: provisional on few runs,
// a trend told from the scatter only where it stands out of it, and the
// figures read again without the outliers.
TEST(Assess, VerdictTable) {
    struct Verdict {
        std::string what;
        Scores data;
        bool provisional;
        std::size_t window;
        bool trend_clear;
        std::size_t low_run;                // the run that decides the stability figure
        std::vector<std::size_t> outliers;  // in the list's order
        Figure steady_percent;              // without the outliers; absent without outliers
        Figure steady_change;
        double stddev;
    };
    // Expected figures worked out in exact rational arithmetic.
    const std::vector<Verdict> verdicts = {
        // One run against one: no windows, and no scatter to weigh the slope by.
        {"two runs", {1500, 1485}, true, 0, false, 1, {}, none, none, 7.5},
        // Slope -34.5 +- 67.1 per 100 runs.
        {"10 flat runs",
         {1502, 1497, 1500, 1495, 1503, 1499, 1501, 1496, 1500, 1494},
         false,
         3,
         false,
         9,
         {},
         none,
         none,
         2.9},
        // The last run decides 96.69% alone; without it, 98.61% and -4.8 +- 14.6 over the series.
        {"10 runs, the last one low",
         {1510, 1495, 1502, 1489, 1506, 1498, 1492, 1504, 1497, 1460},
         false,
         3,
         false,
         9,
         {9},
         1489.0 / 1510 * 100,
         -4.8,
         13.259336333316234},
        {"29 steady and 1e300",
         steady_with(1e300, 20),
         false,
         3,
         false,
         0,
         {20},
         1496.0 / 1500 * 100,
         1.8671230745293295 * 0.29,
         1e300 * std::sqrt(29.0) / 30},
        {"29 steady and a failed run of 412",
         steady_with(412, 15),
         false,
         3,
         false,
         0,  // the second lowest, from 30 runs
         {15},
         1496.0 / 1500 * 100,
         1.3810035292312415 * 0.29,
         194.96012127840115},
        {"50 equal huge scores", repeat(2000000000000001, 50), false, 5, false, 0, {}, none, none, 0},
        // Slope -26.05 +- 0.35 per 100 runs.
        {"500 runs drifting down", long_drift(), false, 50, true, 476, {}, none, none, 38.02522715251021},
    };
    for (const Verdict& v : verdicts) {
        SCOPED_TRACE(v.what);
        const stats::Stability s = stats::assess(v.data);
        EXPECT_EQ(s.provisional, v.provisional);
        EXPECT_EQ(s.all.window, v.window);
        EXPECT_EQ(s.all.early_late.has_value(), v.window > 0);
        EXPECT_EQ(s.all.trend_clear, v.trend_clear);
        EXPECT_EQ(s.all.change_margin.has_value(), v.data.size() >= 3);
        EXPECT_EQ(s.all.low_run, v.low_run);
        std::vector<std::size_t> listed;
        for (const auto& o : s.outliers) listed.push_back(o.index);
        EXPECT_EQ(listed, v.outliers);
        ASSERT_EQ(s.without_outliers.has_value(), v.steady_percent.has_value());
        if (s.without_outliers) {
            expect_figure("percent without outliers", s.without_outliers->percent, v.steady_percent);
            EXPECT_NEAR(*s.without_outliers->change, *v.steady_change, 1e-9);
            EXPECT_FALSE(s.without_outliers->trend_clear);
            EXPECT_EQ(s.without_outliers->runs, v.data.size() - v.outliers.size());
        }
        EXPECT_EQ(&s.steady(), s.without_outliers ? &*s.without_outliers : &s.all);
        const stats::Spread spread = stats::spread(v.data);
        if (v.stddev == 0) {
            EXPECT_EQ(spread.stddev, 0);
            EXPECT_EQ(spread.mean, v.data.front());
        } else {
            EXPECT_NEAR(spread.stddev, v.stddev, v.stddev * 1e-9);
        }
    }
}

Scores starting_at(Scores s, const Scores& first) {
    std::copy(first.begin(), first.end(), s.begin());
    return s;
}

// The verdict a tuner acts on, at any length: noise passes however long
// the series, a real drift fails however short, a change too small to act
// on is no rise or fall however sure, and a cold start is named, not set
// aside, while a broken run still is.
TEST(Assess, VerdictAtAnyLength) {
    struct Row {
        std::string what;
        Scores data;
        bool pass;
        int direction;                        // -1 falling, +1 rising, 0 neither (or too little to matter)
        std::optional<bool> sure;             // the trend stands out of the scatter
        std::size_t cold;                     // first runs taken for a cold start
        std::optional<std::size_t> outliers;  // unchecked for long noise, which has a few far runs
    };
    const Scores ten_at_edge = {10000, 9900, 9950, 9700, 9990, 9850, 9800, 9920, 9760, 9880};
    const std::vector<Row> rows = {
        {"0.5% noise, 10 runs", noisy(10, 1500, 0.5), true, 0, false, 0, 0},
        {"0.5% noise, 500 runs", noisy(500, 1500, 0.5), true, 0, false, 0, std::nullopt},
        // Two standard errors let a trend out of a twentieth of pure noise
        // (this one's, as it happens): too small to matter all the same.
        {"0.5% noise, 20,000 runs", noisy(20'000, 1500, 0.5), true, 0, std::nullopt, 0, std::nullopt},
        {"-8% drift, 10 runs", noisy(10, 1500, 0.5, -8), false, -1, true, 0, 0},
        {"-8% drift, 500 runs", noisy(500, 1500, 0.5, -8), false, -1, true, 0, 0},
        {"-8% drift, 20,000 runs", noisy(20'000, 1500, 0.5, -8), false, -1, true, 0, std::nullopt},
        {"10 runs at lowest / highest = 97.00%", ten_at_edge, true, 0, false, 0, 0},
        {"-0.3% over 3,000 runs: sure, but too small", noisy(3000, 1500, 0.5, -0.3), true, 0, true, 0, std::nullopt},
        {"a cold first run 2% up", starting_at(noisy(30, 1500, 0.3), {1530}), true, 0, std::nullopt, 1, 0},
        {"two cold runs", starting_at(noisy(500, 1500, 0.3), {1533, 1527}), true, 0, std::nullopt, 2, 0},
        {"412 among steady runs", steady_with(412, 15), true, 0, false, 0, 1},
        {"412 first", steady_with(412, 0), true, 0, false, 0, 1},
        {"1e300 first", steady_with(1e300, 0), true, 0, false, 0, 1},
        {"a first run 20% up is no cold start", steady_with(1800, 0), true, 0, false, 0, 1},
        {"four runs up at the start: more than a cold start",
         starting_at(noisy(60, 1500, 0.3), {1530, 1531, 1529, 1530}), true, 0, std::nullopt, 0, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const stats::Stability s = stats::assess(r.data);
        EXPECT_EQ(s.all.pass, std::optional<bool>(r.pass)) << *s.all.percent;
        const stats::Reading& steady = s.steady();
        const int direction = steady.notable ? (*steady.change < 0 ? -1 : 1) : 0;
        EXPECT_EQ(direction, r.direction) << *steady.change_percent;
        if (r.sure) {
            EXPECT_EQ(steady.trend_clear, *r.sure);
        }
        EXPECT_EQ(s.cold, r.cold);
        EXPECT_EQ(s.cold_percent.has_value(), r.cold > 0);
        if (r.outliers) {
            EXPECT_EQ(s.outlier_count, *r.outliers);
        }
        for (const stats::Outlier& o : s.outliers) EXPECT_GE(o.index, s.cold);
    }
}

// The cold start stays in every figure: the headline's early window and
// the reading without outliers hold it, and its lead is measured.
TEST(Assess, AColdStartStaysInTheFigures) {
    Scores data(30, 1500);
    for (std::size_t i = 1; i < 30; i += 2) data[i] = 1501;
    data[0] = 1530;
    const stats::Stability s = stats::assess(data);
    ASSERT_EQ(s.cold, 1U);
    // 1530 against the mean of 14 times 1500 and 15 times 1501.
    expect_figure("cold_percent", s.cold_percent,
                  (1530 - (14 * 1500 + 15 * 1501) / 29.0) / ((14 * 1500 + 15 * 1501) / 29.0) * 100);
    EXPECT_EQ(s.outlier_count, 0U);
    EXPECT_FALSE(s.without_outliers);
    EXPECT_EQ(s.steady().runs, 30U);
    expect_figure("early", s.steady().early, (1530 + 1501 + 1500) / 3.0);
    EXPECT_GE(*s.high, 1530);
}

// One corrupt run: the median-based figures still describe the others and
// the list names that run first.
TEST(Assess, ACorruptRunStandsOutAndLeavesTheMedianAlone) {
    for (const double odd : {1e300, -1e300}) {
        SCOPED_TRACE(odd);
        const stats::Stability s = stats::assess(wobble_with(odd, 30));
        ASSERT_TRUE(s.median && s.mad);
        EXPECT_GE(*s.median, 1498);
        EXPECT_LE(*s.median, 1502);
        EXPECT_LE(*s.mad, 2);
        ASSERT_EQ(s.outlier_count, 1U);
        EXPECT_EQ(s.outliers.at(0).index, 30U);
        EXPECT_EQ(s.outliers.at(0).score, odd);
        EXPECT_TRUE(std::isfinite(s.outliers.at(0).z));
        // From 21 runs on the stability figure leaves the most extreme runs out.
        EXPECT_EQ(s.all.pass, std::optional<bool>(true));
        // The fences, and so the rolling mean, still lie around the others.
        EXPECT_GT(*s.low, 1480);
        EXPECT_LT(*s.high, 1520);
    }
}

TEST(Assess, OutlierRuleByModifiedZScore) {
    struct Rule {
        std::string what;
        Scores data;
        std::vector<std::size_t> outliers;
    };
    // Median 10, MAD 0.5: |z| = 0.6745 * |v - 10| / 0.5, so 12 and 8 (2.7)
    // stay in, 13 (4.05) and 30 are out, the farther first.
    const std::vector<Rule> rules = {
        {"within 3.5", {10, 10, 11, 9, 10, 10, 12, 8, 10, 10}, {}},
        {"beyond 3.5, farthest first", {10, 10, 11, 9, 10, 10, 13, 8, 10, 30}, {9, 6}},
        {"ties in run order", {10, 10, 11, 9, 30, 10, 10, 8, 10, -10}, {4, 9}},
        // More than half alike: the mean absolute deviation (10) stands in.
        {"MAD of 0", joined(repeat(1500, 9), {1600}), {9}},
        {"all alike: none", repeat(7, 12), {}},
        {"a step is no outlier", joined(repeat(1500, 30), repeat(1400, 30)), {}},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        const stats::Stability s = stats::assess(r.data);
        std::vector<std::size_t> listed;
        for (const auto& o : s.outliers) {
            listed.push_back(o.index);
            EXPECT_GT(std::fabs(o.z), stats::outlier_z);
            EXPECT_TRUE(o.score < *s.low || o.score > *s.high);
        }
        EXPECT_EQ(listed, r.outliers);
        EXPECT_EQ(s.outlier_count, r.outliers.size());
    }
}

TEST(Assess, TheListKeepsTheMostExtremeAndCountsAll) {
    Scores data = repeat(1500, 200);
    for (std::size_t i = 0; i < 200; i += 2) data[i] = 1501;  // MAD 0.5
    for (std::size_t i = 0; i < 30; ++i) data[5 + i * 6] = 1600 + static_cast<double>(i);
    const stats::Stability s = stats::assess(data);
    EXPECT_EQ(s.outlier_count, 30U);
    ASSERT_EQ(s.outliers.size(), stats::outliers_shown);
    EXPECT_EQ(s.outliers.front().score, 1629);
    EXPECT_EQ(s.outliers.back().score, 1629 - static_cast<double>(stats::outliers_shown) + 1);
}

// Early and late windows: a tenth of the runs, at least three; none below six.
TEST(Assess, EdgeWindowsForShortSeries) {
    const std::vector<std::pair<std::size_t, std::size_t>> windows = {{0, 0},  {2, 0},  {5, 0},  {6, 3},   {10, 3},
                                                                      {39, 3}, {40, 4}, {60, 6}, {500, 50}};
    for (const auto& [nums, window] : windows) EXPECT_EQ(stats::edge_window(nums), window) << nums;
    // 12 runs: three each, so one odd run at either end moves the mean by a third of its step.
    Scores twelve = repeat(1000, 12);
    twelve.front() = 700;
    twelve.back() = 1300;
    const stats::Stability s = stats::assess(twelve);
    EXPECT_EQ(s.all.window, 3U);
    expect_figure("early", s.all.early, 900);
    expect_figure("late", s.all.late, 1100);
    expect_figure("early_late", s.all.early_late, 200.0 / 900 * 100);
}

TEST(Assess, RollingWindowFollowsTheLength) {
    const std::vector<std::pair<std::size_t, std::size_t>> windows = {
        {0, 0}, {9, 0}, {10, 5}, {60, 5}, {100, 5}, {200, 11}, {500, 25}, {10'000, 501}, {1'000'000, 50'001}};
    for (const auto& [nums, window] : windows) EXPECT_EQ(stats::rolling_window(nums), window) << nums;
}

// At the ends of the doubles' range every figure is finite or absent, and
// the text shown is a number or "—".
TEST(Assess, EveryFigureFiniteOrAbsentAtTheExtremes) {
    const std::vector<Scores> series = {
        {1e308, -1e308},
        {1e308, -1e308, 1e308, -1e308},
        {largest, largest, -largest},
        {-largest, 1},
        {largest, 0.5},
        repeat(largest, 30),
        repeat(-largest, 30),
        {1e-300, 1e300},
        wobble_with(1e308, 0),
        wobble_with(-largest, 59),
        joined(repeat(1e308, 40), repeat(-1e308, 40)),
    };
    for (const Scores& data : series) {
        const stats::Stability s = stats::assess(data);
        for (const Figure& f : {s.all.percent, s.all.early_late, s.all.early, s.all.late, s.median, s.mad, s.all.change,
                                s.all.change_margin, s.all.change_percent, s.cold_percent, s.low, s.high}) {
            if (f) {
                EXPECT_TRUE(std::isfinite(*f)) << data.front() << " ... " << data.back();
            }
        }
        if (s.all.percent) {
            EXPECT_EQ(*s.all.pass, *s.all.percent >= 97);
        }
        for (const auto& o : s.outliers) EXPECT_TRUE(std::isfinite(o.z));
        if (s.median) {
            EXPECT_NE(page::format_number(*s.median, 2), "—");
        }
        ASSERT_TRUE(s.low && s.high);
        for (const double m : stats::rolling_mean(data, 5, *s.low, *s.high))
            EXPECT_TRUE(std::isnan(m) || std::isfinite(m));
    }
    // Means of the largest doubles don't overflow in the sums.
    const stats::Stability top = stats::assess(repeat(largest, 30));
    expect_figure("early_late", top.all.early_late, 0);
    expect_figure("percent", top.all.percent, 100);
    expect_figure("median", top.median, largest);
    const stats::Stability swing = stats::assess(Scores{1e308, -1e308, 1e308, -1e308, 1e308, -1e308});
    expect_figure("percent", swing.all.percent, -100);
    expect_figure("early_late", swing.all.early_late, -200);
}

}  // namespace
