/*
 * Checks stats::summarize with figures worked out by hand: first six scores with ties, then one
 * score, an empty list and a mean of zero, and last scores near the largest double. Each test
 * makes its own summaries, so the order of the tests doesn't matter.
 */
#include "stats/summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Scores = std::vector<double>;

constexpr double largest = std::numeric_limits<double>::max();

TEST(Summarize, MeanSpreadAndExtremes) {
    const stats::Summary s = stats::summarize(Scores{200, 100, 400, 100, 400, 150});
    EXPECT_EQ(s.nums, 6U);
    EXPECT_DOUBLE_EQ(s.mean, 225);
    // The squared distances from the mean of 225, as 25 * 25 = 625 for the 200, are divided by the
    // count 6, not by 5.
    EXPECT_DOUBLE_EQ(s.stddev, std::sqrt((625.0 + 15625 + 30625 + 15625 + 30625 + 5625) / 6));
    EXPECT_EQ(s.max_index, 2U);  // ties take the first run
    EXPECT_EQ(s.min_index, 1U);
    EXPECT_EQ(s.max, 400);
    EXPECT_EQ(s.min, 100);
    ASSERT_TRUE(s.variation.has_value());
    EXPECT_DOUBLE_EQ(*s.variation, s.stddev / 225 * 100);
}

TEST(Summarize, SingleEmptyAndZeroBases) {
    const stats::Summary one = stats::summarize(Scores{1450});
    EXPECT_EQ(one.mean, 1450);
    EXPECT_EQ(one.stddev, 0);
    EXPECT_EQ(one.max_index, 0U);
    EXPECT_EQ(one.min_index, 0U);

    const stats::Summary none = stats::summarize(Scores{});
    EXPECT_EQ(none.nums, 0U);
    EXPECT_EQ(none.mean, 0);

    // The variation is a percentage of the mean, and 0 + 5 - 5 leaves nothing to divide by.
    const stats::Summary zero = stats::summarize(Scores{0, 5, -5});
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
        const stats::Summary s = stats::summarize(c.data);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_TRUE(std::isfinite(s.stddev));
        EXPECT_TRUE(!s.variation || std::isfinite(*s.variation));
    }
    // Each score lies `largest` away from the mean 0; squaring that distance directly would give
    // infinity.
    EXPECT_DOUBLE_EQ(stats::summarize(Scores{largest, -largest}).stddev, largest);
}

}  // namespace
