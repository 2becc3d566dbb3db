// The plain figures of a series: how many runs, the mean and the spread,
// and where the highest and lowest score stand.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace stats {

struct Summary {
    std::size_t nums = 0;
    double mean = 0;
    double stddev = 0;          // population standard deviation
    std::size_t max_index = 0;  // first run with the highest score
    std::size_t min_index = 0;  // first run with the lowest score
    double max = 0;
    double min = 0;
    // The standard deviation against the mean, in percent; empty where the
    // mean is zero.
    std::optional<double> variation;
};

// Never overflows: the sums run over scores scaled by a power of two so
// that even +-1e308 stay finite. All members are finite.
Summary summarize(std::span<const double> data);

}  // namespace stats
