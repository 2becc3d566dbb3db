// The rolling mean drawn over the series, with outliers left out.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace stats {

// The rolling mean's window for a series of `nums` runs (odd, centred), or
// 0 where the series is too short for one.
std::size_t rolling_window(std::size_t nums);

// Centred rolling mean of the scores within [low, high] (outliers left
// out), `window` runs wide. Near either end the window shrinks to what
// fits evenly around the run, down to the end run alone, so the line
// reaches both ends and leans on no later runs during a warm-up. NaN where
// the window holds no such score; all NaN for a window of 0.
std::vector<double> rolling_mean(std::span<const double> data, std::size_t window, double low, double high);

}  // namespace stats
