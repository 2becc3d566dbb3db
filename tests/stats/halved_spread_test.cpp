#include "stats/halved_spread.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Both figures come in halves of the scores, the middle two of an even
// count averaged, so that even the widest doubles give no infinity.
TEST(HalvedSpread, MedianAndDeviationInHalvesOfTheScores) {
    constexpr double most = std::numeric_limits<double>::max();
    struct Case {
        std::string what;
        std::vector<double> data;
        double median;
        double mad;
    };
    const std::vector<Case> cases = {
        {"one score", {1450}, 725, 0},
        {"odd count", {7, 1, 4}, 2, 1.5},
        {"even count, odd middle sum", {1, 2, 3, 4, 5, 8}, 1.75, 0.75},
        {"even count, far middles", {0, 1, 1000, 1001}, 250.25, 250},
        {"the widest doubles", {most, -most}, 0, most / 2},
    };
    for (const Case& c : cases) {
        std::vector<double> deviations;
        const stats::HalvedSpread got = stats::halved_spread(c.data, deviations);
        EXPECT_EQ(got.median, c.median) << c.what;
        EXPECT_EQ(got.mad, c.mad) << c.what;
        EXPECT_EQ(deviations.size(), c.data.size()) << c.what;
    }
}

}  // namespace
