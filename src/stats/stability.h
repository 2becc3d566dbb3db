// The figures a tuner reads the series by: how close the worst run comes to
// the best, whether the score sinks from the early runs to the late ones,
// its trend, its robust centre and spread, and the runs far from the rest.
// Pure arithmetic; every figure is finite or absent.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace stats {

// The pass mark of the stability figure, in percent.
inline constexpr double stability_pass = 97;
// A run is an outlier beyond this modified z-score.
inline constexpr double outlier_z = 3.5;
// The page marks and lists at most this many, the most extreme first.
inline constexpr std::size_t outliers_shown = 20;

struct Outlier {
    std::size_t index;  // run, from 0
    double score;
    double z;  // modified z-score; +-infinity never, clamped to the largest double
};

struct Stability {
    // Lowest over highest score in percent; absent with fewer than 2 scores
    // or a highest score of 0 or less.
    std::optional<double> percent;
    std::optional<bool> pass;  // percent >= stability_pass; absent with percent
    std::size_t window = 0;    // runs in each of the early and late windows
    // Mean of the last `window` runs against the first `window`, in percent.
    std::optional<double> early_late;
    std::optional<double> median;
    std::optional<double> mad;    // median absolute deviation from the median
    std::optional<double> slope;  // least squares, points per 100 runs
    // Runs outside [low, high] are outliers; both absent without scores.
    std::optional<double> low;
    std::optional<double> high;
    std::size_t outlier_count = 0;
    std::vector<Outlier> outliers;  // the most extreme first, at most outliers_shown
    std::size_t rolling = 0;        // rolling-mean window in runs; 0: no rolling mean
};

// Never overflows, even at +-1e308: works on scores scaled by a power of
// two, as summarize() does.
Stability assess(std::span<const double> data);

// Runs in the early and late windows: a tenth of the series, at least one.
std::size_t edge_window(std::size_t nums);
// The rolling mean's window for a series of `nums` runs (odd, centred), or
// 0 where the series is too short for one.
std::size_t rolling_window(std::size_t nums);

// Centred rolling mean of the scores within [low, high] (outliers left out),
// `window` runs wide; NaN where the window doesn't fit in the series or
// holds no such score.
std::vector<double> rolling_mean(std::span<const double> data, std::size_t window, double low, double high);

}  // namespace stats
