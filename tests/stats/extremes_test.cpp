#include "stats/extremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

// Ties take the first run, as std::min_element and std::max_element do,
// which the page's marks and the stability's "第 k 次" rely on.
TEST(FirstExtremes, TakeTheFirstOfEqualScores) {
    struct Case {
        std::vector<double> data;
        std::size_t lowest;
        std::size_t highest;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{1500}, 0, 0},
        {{1500, 1500, 1500}, 0, 0},
        {{1400, 1500, 1400, 1500}, 0, 1},
        {{1500, 1400, 1600, 1400, 1600}, 1, 2},
        {{-5, -7, -7, -5}, 1, 0},
    };
    for (const Case& c : cases) {
        const stats::Extremes got = stats::first_extremes(c.data);
        EXPECT_EQ(got.lowest, c.lowest) << c.data.size();
        EXPECT_EQ(got.highest, c.highest) << c.data.size();
    }
}

TEST(FirstExtremes, FindWhatTheStandardAlgorithmsFind) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> score(1400, 1420);  // narrow: many ties
    std::vector<double> data(5000);
    for (double& v : data) v = score(random);
    const stats::Extremes got = stats::first_extremes(data);
    EXPECT_EQ(got.lowest, static_cast<std::size_t>(std::min_element(data.begin(), data.end()) - data.begin()));
    EXPECT_EQ(got.highest, static_cast<std::size_t>(std::max_element(data.begin(), data.end()) - data.begin()));
}

}  // namespace
