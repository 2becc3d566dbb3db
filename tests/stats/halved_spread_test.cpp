/*
 * Compares two ways to get a median and MAD, by counting and by selection, on the same series.
 * Where counting applies, both figures must be equal without tolerance; where it does not, it must
 * give no result. Random series use fixed seeds and hold whole numbers, as counting requires.
 */
#include "stats/halved_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using Scores = std::vector<double>;

Scores random_whole(std::size_t n, double centre, double spread, unsigned seed) {
    std::mt19937_64 random(seed);
    // The standard leaves this distribution's algorithm to the library, so the series may differ
    // between platforms. The tests therefore compare the two methods and expect no fixed figures.
    std::normal_distribution<double> scatter(centre, spread);
    Scores s(n);
    for (double& v : s) v = std::trunc(scatter(random));
    return s;
}

// 40% of the runs on one score, the rest scattered about it.
Scores joined_half() {
    Scores s = random_whole(600, 1450, 20, 4);
    s.insert(s.end(), 400, 1450);
    return s;
}

// 16,384 scores over the widest range that is counted.
Scores widest() {
    Scores s = random_whole(16382, 30000, 9000, 5);
    for (double& v : s) v = std::clamp(v, 0.0, 65535.0);
    s.insert(s.end(), {0, 65535});
    return s;
}

// Counting must give the selection's numbers to the last bit: they feed the
// page's verdict and fences.
TEST(HalvedSpread, CountingGivesWhatSelectionGives) {
    struct Case {
        std::string what;
        Scores data;
    };
    Scores steps;
    for (int i = 0; i < 1001; ++i) {
        // Gives 100 scores each at 1400, 1407 and so on to 1463, and a single one at 1470. The
        // median is 1435 and the MAD 21, both inside long ties.
        const int step = i / 100;
        steps.push_back(1400.0 + 7.0 * step);
    }
    Scores negative = random_whole(999, -40, 30, 3);
    const std::vector<Case> cases = {
        {"one score", {1450}},
        {"two scores", {1450, 1453}},
        {"three scores", {7, 1, 4}},
        {"even count, odd middle sum", {1, 2, 3, 4, 5, 8}},
        {"even count, far middles", {0, 1, 1000, 1001}},
        {"odd count, a typical series", random_whole(16701, 1450, 30, 1)},
        {"even count, a typical series", random_whole(16700, 1450, 30, 2)},
        {"below zero and across it", negative},
        {"steps with long ties", steps},
        {"mostly one score but not half", joined_half()},
        {"the widest range counted", widest()},
        {"large whole scores", {1099511627776.0, 1099511627000.0, 1099511623776.0}},
    };
    for (const Case& c : cases) {
        const auto counted = stats::halved_spread_by_counting(c.data);
        ASSERT_TRUE(counted) << c.what;
        std::vector<double> deviations;
        const stats::HalvedSpread selected = stats::halved_spread_by_selection(c.data, deviations);
        EXPECT_EQ(counted->median, selected.median) << c.what;
        EXPECT_EQ(counted->mad, selected.mad) << c.what;
    }
}

TEST(HalvedSpread, CountsOnlyWholeScoresInANarrowRange) {
    // Width is not judged alone: two scores 5000 apart are refused, though 16,384 scores may span
    // 65,535. Size matters too, as the pair at 2 to the 41st is only 2 apart.
    const std::vector<Scores> uncounted = {
        {}, {1450.5, 1451}, {0, 65536}, {0, 5000}, {-1e300, 1}, {0x1p41, 0x1p41 + 2}, {std::nan(""), 1}, {1, HUGE_VAL},
    };
    for (const Scores& s : uncounted) EXPECT_FALSE(stats::halved_spread_by_counting(s)) << s.size();
}

}  // namespace
