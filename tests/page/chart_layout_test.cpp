/*
 * Checks the numbers behind the chart before any of it is drawn: the score axis, the summary
 * statistics, the placed line and marks, and the thinning of long series. The tests hand score
 * vectors to the page functions and compare the returned structs. The layout tests call to_py with
 * the axis they got back, so they check that marks agree with that axis. Scores near the largest
 * double recur, because their sums, squares and ranges overflow if formed directly.
 */
#include "page/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using page::Frame;
using Scores = std::vector<double>;

constexpr double largest = std::numeric_limits<double>::max();

TEST(ScoreAxis, HugeAndNegativeScoresGiveFiniteAscendingTicks) {
    const std::vector<Scores> cases = {
        {-largest, 1500}, {-1e308, largest}, {-largest}, {-1e200, -1e199}, {largest, 1e308}};
    for (const auto& data : cases) {
        const page::Axis a = page::score_axis(data);
        ASSERT_TRUE(std::isfinite(a.lower));
        // The first score is the lowest in each case but the last, where both scores exceed 2500
        // and the cap takes over, since the axis ends there.
        EXPECT_LE(a.lower, std::min(data[0], 2500.0));
        ASSERT_GE(a.ticks.size(), 2U);
        EXPECT_LE(a.ticks.size(), 12U);
        EXPECT_GE(a.ticks.front(), a.lower);
        EXPECT_EQ(a.ticks.back(), 2500);
        // Near 1e308 neighbouring doubles lie so far apart that adding an ordinary step changes
        // nothing; strict order catches ticks that stand still.
        for (std::size_t i = 1; i < a.ticks.size(); ++i) EXPECT_LT(a.ticks[i - 1], a.ticks[i]);
    }
}

TEST(Summarize, MeanSpreadExtremesAndChange) {
    const page::Stats s = page::summarize(Scores{200, 100, 400, 100, 400, 150});
    EXPECT_EQ(s.nums, 6U);
    EXPECT_DOUBLE_EQ(s.mean, 225);
    // The deviations from 225 are -25, -125, 175, -125, 175 and -75. Their squares sum to 98750,
    // and dividing by 6, not 5, gives a spread of about 128.29.
    EXPECT_DOUBLE_EQ(s.stddev, std::sqrt((625.0 + 15625 + 30625 + 15625 + 30625 + 5625) / 6));
    EXPECT_EQ(s.max_index, 2U);  // ties take the first run
    EXPECT_EQ(s.min_index, 1U);
    EXPECT_EQ(s.max, 400);
    EXPECT_EQ(s.min, 100);
    ASSERT_TRUE(s.change.has_value());
    // From the first score to the last, 200 to 150, in percent of the first.
    EXPECT_DOUBLE_EQ(*s.change, -25);
    ASSERT_TRUE(s.variation.has_value());
    EXPECT_DOUBLE_EQ(*s.variation, s.stddev / 225 * 100);
}

TEST(Summarize, SingleEmptyAndZeroBases) {
    const page::Stats one = page::summarize(Scores{1450});
    EXPECT_EQ(one.mean, 1450);
    EXPECT_EQ(one.stddev, 0);
    EXPECT_EQ(one.max_index, 0U);
    EXPECT_EQ(one.min_index, 0U);
    // An optional equals 0 only when it holds a value, so this also demands that the change is
    // present.
    EXPECT_EQ(one.change, 0);

    const page::Stats none = page::summarize(Scores{});
    EXPECT_EQ(none.nums, 0U);
    EXPECT_EQ(none.mean, 0);

    // Change is relative to the first score and variation to the mean. Both are 0 here, so neither
    // can be given.
    const page::Stats zero = page::summarize(Scores{0, 5, -5});
    EXPECT_FALSE(zero.change.has_value());
    EXPECT_FALSE(zero.variation.has_value());
}

TEST(Summarize, HugeScoresDoNotOverflow) {
    struct Case {
        Scores data;
        double mean;
    };
    const std::vector<Case> cases = {
        {{1e308, 1e308, 1e308}, 1e308},
        {{largest, largest}, largest},
        {{largest, -largest}, 0},
        {{-largest, -largest, -largest}, -largest},
    };
    for (const auto& c : cases) {
        const page::Stats s = page::summarize(c.data);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        // Squared deviations overflow long before the scores do, so a finite mean does not yet
        // promise a finite spread.
        EXPECT_TRUE(std::isfinite(s.stddev));
        EXPECT_TRUE(!s.variation || std::isfinite(*s.variation));
    }
    // Both scores lie largest away from the mean 0, so the spread itself fits in a double although
    // its square does not.
    EXPECT_DOUBLE_EQ(page::summarize(Scores{largest, -largest}).stddev, largest);
}

TEST(Layout, MarksStandAtTheFirstHighestAndLowestRun) {
    const Scores data{1480, 1500, 1470, 1500, 1470, 1490};
    const page::ChartLayout c = page::lay_out(data);
    ASSERT_TRUE(c.max && c.min && c.mean_py);
    EXPECT_EQ(c.max->index, 1U);
    EXPECT_EQ(c.min->index, 2U);
    // Six runs leave five gaps across the plot width, so run 1 stands one fifth of the way along.
    EXPECT_DOUBLE_EQ(c.max->at.px, Frame::left + Frame::plot_width / 5);
    EXPECT_DOUBLE_EQ(c.max->at.py, page::to_py(c.y, 1500));
    EXPECT_DOUBLE_EQ(c.min->at.px, Frame::left + 2 * Frame::plot_width / 5);
    EXPECT_DOUBLE_EQ(*c.mean_py, page::to_py(c.y, 1485));
    EXPECT_GT(c.min->at.py, *c.mean_py);  // lower scores stand lower
    EXPECT_LT(c.max->at.py, *c.mean_py);
    ASSERT_EQ(c.line.size(), data.size());
    EXPECT_DOUBLE_EQ(c.line.front().px, Frame::left);
    EXPECT_DOUBLE_EQ(c.line.back().px, Frame::right);
    EXPECT_TRUE(c.symbols);
    EXPECT_TRUE(c.clipped.empty());
}

TEST(Layout, EmptyAndSingle) {
    const page::ChartLayout none = page::lay_out(Scores{});
    EXPECT_TRUE(none.line.empty());
    EXPECT_FALSE(none.max || none.min || none.mean_py);
    // The axis must not depend on having scores, since an empty page still draws it.
    EXPECT_FALSE(none.y.ticks.empty());

    const page::ChartLayout one = page::lay_out(Scores{1450});
    ASSERT_TRUE(one.max && one.min && one.mean_py);
    EXPECT_EQ(one.max->at.px, one.min->at.px);
    EXPECT_EQ(one.max->at.py, one.min->at.py);
    EXPECT_EQ(*one.mean_py, one.max->at.py);
    ASSERT_EQ(one.line.size(), 1U);
}

TEST(Layout, ScoresAboveTheBoundAreClippedAtTheTopEdgeAndMarked) {
    const Scores data{1000, 3000, 1e308, 1200};
    const page::ChartLayout c = page::lay_out(data);
    EXPECT_EQ(c.y.upper, 2500);
    ASSERT_EQ(c.line.size(), 4U);
    EXPECT_EQ(c.line[1].py, Frame::top);
    EXPECT_EQ(c.line[2].py, Frame::top);
    EXPECT_GT(c.line[3].py, Frame::top);
    ASSERT_EQ(c.clipped.size(), 2U);
    EXPECT_DOUBLE_EQ(c.clipped[0], c.line[1].px);
    EXPECT_DOUBLE_EQ(c.clipped[1], c.line[2].px);
    ASSERT_TRUE(c.max && c.mean_py);
    EXPECT_EQ(c.max->value, 1e308);  // the true value, drawn at the edge
    EXPECT_EQ(c.max->at.py, Frame::top);
    EXPECT_EQ(*c.mean_py, Frame::top);  // the mean is above the bound too
}

TEST(Layout, EveryCoordinateIsFiniteAndInsideTheFrame) {
    const std::vector<Scores> cases = {{-largest, largest, 0}, {-1e308, -1e308}, {largest}, {-5, 7, -3000}};
    for (const auto& data : cases) {
        const page::ChartLayout c = page::lay_out(data);
        // A NaN fails both comparisons of a pair, so these range checks also reject coordinates
        // that are not numbers.
        for (const auto& p : c.line) {
            EXPECT_TRUE(p.px >= Frame::left && p.px <= Frame::right);
            EXPECT_TRUE(p.py >= Frame::top && p.py <= Frame::bottom);
        }
        ASSERT_TRUE(c.mean_py);
        EXPECT_TRUE(*c.mean_py >= Frame::top && *c.mean_py <= Frame::bottom);
        EXPECT_TRUE(std::isfinite(c.stats.mean) && std::isfinite(c.stats.stddev));
    }
}

TEST(Decimate, KeepsEveryRunOfSmallSeries) {
    const Scores data(page::decimation_threshold, 1500);
    const auto kept = page::decimate(data, Frame::columns);
    ASSERT_EQ(kept.size(), data.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], i);
}

TEST(Decimate, LargeSeriesKeepAtMostFourPointsPerColumnAndTheirExtremes) {
    for (const std::size_t nums : {page::decimation_threshold + 1, std::size_t{5000}, std::size_t{1'000'003}}) {
        Scores data(nums);
        // 7919 and 200 share no factor, so the scores run through all of 1400 to 1599 in scattered
        // order; 2000 and 900 are then the sole extremes.
        for (std::size_t i = 0; i < nums; ++i) data[i] = 1400 + static_cast<double>((i * 7919) % 200);
        data[nums / 3] = 2000;  // one spike and one drop that must survive
        data[nums / 2] = 900;
        const auto kept = page::decimate(data, Frame::columns);
        EXPECT_LE(kept.size(), 4 * Frame::columns) << nums;
        EXPECT_EQ(kept.front(), 0U);
        EXPECT_EQ(kept.back(), nums - 1);
        // Strict order also rules out duplicates, as when one run is picked for two reasons.
        for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_LT(kept[i - 1], kept[i]);
        EXPECT_NE(std::find(kept.begin(), kept.end(), nums / 3), kept.end());
        EXPECT_NE(std::find(kept.begin(), kept.end(), nums / 2), kept.end());
        const page::ChartLayout c = page::lay_out(data);
        EXPECT_FALSE(c.symbols);
        EXPECT_EQ(c.line.size(), kept.size());
    }
}

}  // namespace
