#include "page/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

using Scores = std::vector<double>;

constexpr double largest = std::numeric_limits<double>::max();

TEST(Summarize, MeanSpreadExtremesAndChange) {
    const page::Stats s = page::summarize(Scores{200, 100, 400, 100, 400, 150});
    EXPECT_EQ(s.nums, 6U);
    EXPECT_DOUBLE_EQ(s.mean, 225);
    EXPECT_DOUBLE_EQ(s.stddev, std::sqrt((625.0 + 15625 + 30625 + 15625 + 30625 + 5625) / 6));
    EXPECT_EQ(s.max_index, 2U);  // ties take the first run
    EXPECT_EQ(s.min_index, 1U);
    EXPECT_EQ(s.max, 400);
    EXPECT_EQ(s.min, 100);
    ASSERT_TRUE(s.change.has_value());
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
    EXPECT_EQ(one.change, 0);

    const page::Stats none = page::summarize(Scores{});
    EXPECT_EQ(none.nums, 0U);
    EXPECT_EQ(none.mean, 0);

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
        EXPECT_TRUE(std::isfinite(s.stddev));
        EXPECT_TRUE(!s.variation || std::isfinite(*s.variation));
    }
    EXPECT_DOUBLE_EQ(page::summarize(Scores{largest, -largest}).stddev, largest);
}

// The rolling mean comes with its window, at every run, within the fences.
TEST(FiguresOf, RollingMeanOnlyFromTenRuns) {
    struct Case {
        std::size_t nums;
        bool drawn;
    };
    for (const Case c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{500, true}}) {
        Scores data(c.nums);
        for (std::size_t i = 0; i < c.nums; ++i) data[i] = 1500 - static_cast<double>(i % 13);
        const page::Figures f = page::figures_of(data);
        EXPECT_EQ(f.stats.nums, c.nums);
        EXPECT_EQ(f.rolling.empty(), !c.drawn) << c.nums;
        if (!c.drawn) continue;
        ASSERT_EQ(f.rolling.size(), c.nums);
        for (const double m : f.rolling) EXPECT_TRUE(m >= *f.stability.low && m <= *f.stability.high) << m;
    }
}

}  // namespace
