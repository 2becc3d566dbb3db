// Every figure the page shows, worked out once from the scores.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "stats/stability.h"

namespace page {

struct Stats {
    std::size_t nums = 0;
    double mean = 0;
    double stddev = 0;          // population standard deviation
    std::size_t max_index = 0;  // first run with the highest score
    std::size_t min_index = 0;  // first run with the lowest score
    double max = 0;
    double min = 0;
    // Relative values in percent; empty where the base is zero.
    std::optional<double> variation;
    std::optional<double> change;  // first to last score
};

// Never overflows: the sums run over scores scaled by a power of two so
// that even +-1e308 stay finite. All members are finite.
Stats summarize(std::span<const double> data);

struct Figures {
    Stats stats;
    stats::Stability stability;
    // The rolling mean at every run (NaN where its window holds no run
    // within the fences); empty where none is drawn.
    std::vector<double> rolling;
};

Figures figures_of(std::span<const double> data);

}  // namespace page
