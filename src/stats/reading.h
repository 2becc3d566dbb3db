// What a set of runs says about the series: how close its worst run comes
// to its best, early against late, and the trend with how far it can be
// told from the scatter.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace stats {

// The pass mark of the stability figure, in percent.
inline constexpr double stability_pass = 97;

// The early and late windows hold at least this many runs each; a series
// with fewer than twice as many has no early/late comparison.
inline constexpr std::size_t least_window = 3;

struct Reading {
    std::size_t runs = 0;  // runs read
    // Lowest over highest score in percent; absent with fewer than 2 runs
    // or a highest score of 0 or less.
    std::optional<double> percent;
    std::optional<bool> pass;  // percent >= stability_pass; absent with percent
    std::size_t lowest = 0;    // run (from 0) of the first lowest score, which decides percent
    std::size_t highest = 0;   // run of the first highest score
    // Runs in each of the early and late windows; 0 where there is no
    // comparison, and then the three below are absent.
    std::size_t window = 0;
    std::optional<double> early;       // mean of the first `window` runs read
    std::optional<double> late;        // mean of the last `window` runs read
    std::optional<double> early_late;  // late against early, in percent
    std::optional<double> slope;       // least squares, points per 100 runs
    // Twice the slope's standard error, in the same unit; absent below 3
    // runs, where the scatter can't be told from the line.
    std::optional<double> slope_margin;
    // The slope is a finding: slope +- margin leaves out 0. Otherwise the
    // trend is within the noise.
    bool trend_clear = false;
};

// Runs in the early and late windows of a series of `runs`: a tenth of
// them, at least least_window; 0 below twice that.
std::size_t edge_window(std::size_t runs);

// The runs whose scores lie within [low, high], at their own run numbers.
// Never overflows, even at +-1e308: works on scores scaled by a power of two.
Reading read_runs(std::span<const double> data, double low, double high);

}  // namespace stats
