/*
 * Checks the relative shift between two score series, its interval and how much weight the run
 * counts allow it. Seeded helpers build scattered series, damage some of them and feed a table
 * whose rows go through either the whole-series or the late-window comparison. The newer series
 * comes first in both calls, so a positive percentage means it scores higher. A second test pins
 * the rank behind the interval, which depends on the two run counts alone.
 */
#include "stats/shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Scores = std::vector<double>;

// Whole scores around `centre` with uniform scatter of standard deviation
// `noise` (a fraction), the same on every platform for one seed.
Scores noisy(double centre, double noise, std::size_t n, std::uint32_t seed) {
    Scores s;
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed state
        // would overflow.
        state = state * 1664525U + 1013904223U;
        // The low bits of such a generator repeat after short periods, so only the upper 24 are
        // used, divided by 2^24.
        const double u = static_cast<double>(state >> 8) / 16777216.0;  // [0, 1)
        // A uniform variable of width 1 has deviation 1/sqrt(12), hence the factor. Around 1500
        // with noise 0.005 the scores stay within about 13 points of the centre.
        s.push_back(std::round(centre * (1 + (u - 0.5) * std::sqrt(12.0) * noise)));
    }
    return s;
}

// Needs at least 21 scores, as index 20 is written unchecked.
Scores with_outliers(Scores s) {
    for (const std::size_t i : {4U, 11U, 20U}) s[i] *= 0.6;
    return s;
}

// Expects six scores or more: below that the unsigned subtraction wraps and the loop changes
// nothing.
Scores sinking_late(Scores s, double factor) {
    for (std::size_t i = s.size() - 6; i < s.size(); ++i) s[i] = std::round(s[i] * factor);
    return s;
}

double pct(double ratio) { return (ratio - 1) * 100; }

using stats::ShiftState;

// With state `none` the percentage and its tolerance are ignored, since no figure is expected.
struct Case {
    std::string what;
    Scores data;
    Scores earlier;
    bool late;  // the late windows rather than the whole series
    ShiftState state;
    double percent;  // expected within `within`
    double within;
    bool clear;
    std::optional<double> low;  // exactly, where given
    std::optional<double> high;
};

TEST(CompareShift, TableOfSeries) {
    const Scores base = noisy(1500, 0.005, 30, 7);
    const std::vector<Case> cases = {
        {"equal series, 200 runs each",
         noisy(1500, 0.005, 200, 1),
         noisy(1500, 0.005, 200, 2),
         false,
         ShiftState::firm,
         0,
         0.15,
         false,
         {},
         {}},
        {"+2% under 0.5% noise", noisy(1530, 0.005, 30, 3), base, false, ShiftState::firm, 2, 0.3, true, {}, {}},
        {"-1% with 3 runs each",
         noisy(1485, 0.005, 3, 4),
         noisy(1500, 0.005, 3, 5),
         false,
         ShiftState::too_few,
         -1,
         0.8,
         false,
         {},
         {}},
        {"identical series", base, base, false, ShiftState::firm, 0, 0, false, {}, {}},
        {"all equal on both sides", Scores(12, 1500), Scores(12, 1500), false, ShiftState::firm, 0, 0, false, 0, 0},
        {"different lengths: +1%, 12 against 40",
         noisy(1515, 0.003, 12, 6),
         noisy(1500, 0.003, 40, 8),
         false,
         ShiftState::firm,
         1,
         0.25,
         true,
         {},
         {}},
        {"three runs at 60% barely move the shift",
         with_outliers(noisy(1500, 0.005, 30, 9)),
         base,
         false,
         ShiftState::firm,
         0,
         0.4,
         false,
         {},
         {}},
        // 4 against 4: only the widest interval keeps within 5% (2/70).
        {"4 against 4: the interval spans every ratio",
         {1010, 1020, 1030, 1040},
         Scores(4, 1000),
         false,
         ShiftState::indicative,
         pct(std::sqrt(1.02 * 1.03)),
         1e-9,
         true,
         1,
         4},
        {"no positive score on one side", {0, -5}, base, false, ShiftState::none, 0, 0, false, {}, {}},
        {"late windows: the last 6 of 60 sink 3%",
         sinking_late(noisy(1500, 0.002, 60, 10), 0.97),
         noisy(1500, 0.002, 60, 11),
         true,
         ShiftState::indicative,
         -3,
         0.3,
         true,
         {},
         {}},
        {"late windows of series too short for them",
         base,
         Scores(5, 1500),
         true,
         ShiftState::none,
         0,
         0,
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const stats::Shift s =
            c.late ? stats::compare_late(c.data, c.earlier) : stats::compare_shift(c.data, c.earlier);
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.clear(), c.clear);
        if (c.state == ShiftState::none) {
            EXPECT_FALSE(s.percent);
            continue;
        }
        ASSERT_TRUE(s.percent);
        // Rows with a tolerance of 0 still get 1e-12 for rounding.
        EXPECT_NEAR(*s.percent, c.percent, std::max(c.within, 1e-12));
        // Too few runs still give a percentage but no interval: with 3 against 3, even the widest
        // one misses in 2 of 20 orderings, 10%.
        ASSERT_EQ(s.low.has_value(), c.state != ShiftState::too_few);
        if (!s.low) continue;
        EXPECT_LE(*s.low, *s.percent);
        EXPECT_GE(*s.high, *s.percent);
        if (c.low) {
            EXPECT_NEAR(*s.low, *c.low, 1e-9);
        }
        if (c.high) {
            EXPECT_NEAR(*s.high, *c.high, 1e-9);
        }
    }
}

// The exact ranks against the published critical values of the rank-sum
// test (two-sided, 5%): the interval's k is one above the critical U.
TEST(CompareShift, IntervalRankMatchesTheTables) {
    struct Rank {
        std::size_t n, m;
        std::uint64_t k;
    };
    // A rank of 0 means that no interval reaches the level. For 3 against 5 the widest misses in 2
    // of 56 orderings (3.6%), the next in 4 (7.1%), so the rank is 1.
    for (const Rank r : {Rank{3, 3, 0}, Rank{4, 4, 1}, Rank{3, 5, 1}, Rank{5, 5, 3}, Rank{8, 12, 23}, Rank{10, 10, 24},
                         Rank{20, 20, 128}}) {
        SCOPED_TRACE(std::to_string(r.n) + " against " + std::to_string(r.m));
        EXPECT_EQ(stats::interval_rank(r.n, r.m), r.k);
        // Swapping the sides must not change the rank.
        EXPECT_EQ(stats::interval_rank(r.m, r.n), r.k);
    }
}

}  // namespace
