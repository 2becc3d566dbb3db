/*
 * Checks that page::figures_of gives a rolling mean from ten runs on, with one value per run, and
 * none below that.
 */
#include "page/figures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using Scores = std::vector<double>;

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
        // A short series stops here, before the fences are dereferenced.
        if (!c.drawn) continue;
        ASSERT_EQ(f.rolling.size(), c.nums);
        // Scores run from 1488 to 1500, so each mean must stay between the series' own fences.
        for (const double m : f.rolling) EXPECT_TRUE(m >= *f.stability.low && m <= *f.stability.high) << m;
    }
}

}  // namespace
