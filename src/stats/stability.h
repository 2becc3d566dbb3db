// The figures a tuner reads the series by: how close the worst runs come
// to the best, whether the score sinks from the early runs to the late
// ones, its trend, its robust centre and spread, a cold start, and the runs
// far from the rest; each read again without those runs where there are
// any. Pure arithmetic;
// every figure is finite or absent.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "stats/reading.h"

namespace stats {

// A series of fewer runs gives a provisional verdict: over so few, the
// lowest and the highest score are mostly a matter of chance, the early
// and late windows hold their least (3 runs) from 6 to 29 runs, and the
// trend's margin rests on a handful of residuals.
inline constexpr std::size_t min_runs = 10;
// A run is an outlier beyond this modified z-score.
inline constexpr double outlier_z = 3.5;
// The page marks and lists at most this many, the most extreme first.
inline constexpr std::size_t outliers_shown = 20;
// A machine started cold often gives its best run or two first and then
// settles lower: up to this many first runs above the rest (and at most a
// tenth of the runs, at least one) are taken for a cold start, not for
// outliers...
inline constexpr std::size_t cold_most = 3;
// ...if none of them is more than this many percent above the median: a
// score further up was misread, no machine boosts that much.
inline constexpr double cold_reach = 15;

struct Outlier {
    std::size_t index;  // run, from 0
    double score;
    double z;  // modified z-score; +-infinity never, clamped to the largest double
};

struct Stability {
    bool provisional = false;  // fewer than min_runs runs
    Reading all;               // every run
    // The runs within [low, high]; only where there are outliers.
    std::optional<Reading> without_outliers;
    std::optional<double> median;
    std::optional<double> mad;  // median absolute deviation from the median
    // Runs outside [low, high] are outliers; both absent without scores.
    // A cold start raises `high` to its highest score.
    std::optional<double> low;
    std::optional<double> high;
    std::size_t cold = 0;  // first runs taken for a cold start; 0 for none
    // Their mean against the mean of the other runs that are no outliers,
    // in percent; absent without a cold start.
    std::optional<double> cold_percent;
    std::size_t outlier_count = 0;
    std::vector<Outlier> outliers;  // the most extreme first, at most outliers_shown
    std::size_t rolling = 0;        // rolling-mean window in runs; 0: no rolling mean

    // What the series does once its outliers are set aside: the reading a
    // one-line verdict gives its early/late change and trend from.
    const Reading& steady() const { return without_outliers ? *without_outliers : all; }
};

// Never overflows, even at +-1e308.
Stability assess(std::span<const double> data);

// assess() in parts, for a caller that runs them side by side: the robust
// figures (all but the two readings), the reading of every run, and the
// one without the outliers that the robust figures found.
Stability assess_robust(std::span<const double> data);
Reading read_all(std::span<const double> data);
std::optional<Reading> read_without_outliers(std::span<const double> data, const Stability& robust);

}  // namespace stats
