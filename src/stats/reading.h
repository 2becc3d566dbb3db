// What a set of runs says about the series: how close its worst runs come
// to its best, early against late, and the trend with how far it can be
// told from the scatter and whether it is big enough to matter.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace stats {

// The pass mark of the stability figure, in percent.
inline constexpr double stability_pass = 97;

// The stability figure leaves out this share of the runs at each end, in
// runs rounded up: up to 20 runs it is the lowest over the highest score.
inline constexpr std::size_t stability_cut_per = 20;

// A trend that moves the score by less than this over the whole series,
// in percent, is no rise or fall a tuner can act on, however sure it is.
inline constexpr double negligible_change = 1;

// The early and late windows hold at least this many runs each; a series
// with fewer than twice as many has no early/late comparison.
inline constexpr std::size_t least_window = 3;

struct Reading {
    std::size_t runs = 0;  // runs read
    // The cut-th lowest over the cut-th highest score in percent; absent
    // with fewer than 2 runs or a cut-th highest score of 0 or less.
    std::optional<double> percent;
    std::optional<bool> pass;  // percent >= stability_pass; absent with percent
    std::size_t cut = 0;       // ceil(runs / stability_cut_per); 0 without runs
    std::size_t lowest = 0;    // run (from 0) of the first lowest score
    std::size_t highest = 0;   // run of the first highest score
    // The runs of the first cut-th lowest and cut-th highest score, which
    // decide percent; lowest and highest where cut is 1.
    std::size_t low_run = 0;
    std::size_t high_run = 0;
    // Runs in each of the early and late windows; 0 where there is no
    // comparison, and then the three below are absent.
    std::size_t window = 0;
    std::optional<double> early;       // mean of the first `window` runs read
    std::optional<double> late;        // mean of the last `window` runs read
    std::optional<double> early_late;  // late against early, in percent
    // What the least-squares line rises from the first run read to the
    // last, in points; absent below 2 runs.
    std::optional<double> change;
    // Twice its standard error, in the same unit; absent below 3 runs,
    // where the scatter can't be told from the line.
    std::optional<double> change_margin;
    // The change against the line's score at the first run, in percent.
    std::optional<double> change_percent;
    // The change is a finding: change +- margin leaves out 0. Otherwise the
    // trend is within the noise.
    bool trend_clear = false;
    // A finding that moves the score by negligible_change or more.
    bool notable = false;
};

// The stability figure's cut for a series of `runs`.
std::size_t stability_cut(std::size_t runs);

// Runs in the early and late windows of a series of `runs`: a tenth of
// them, at least least_window; 0 below twice that.
std::size_t edge_window(std::size_t runs);

// The runs whose scores lie within [low, high], at their own run numbers.
// Never overflows, even at +-1e308: works on scores scaled by a power of two.
Reading read_runs(std::span<const double> data, double low, double high);

}  // namespace stats
