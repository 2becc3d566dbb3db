// Mean and standard deviation of the scores.
#pragma once

#include <optional>
#include <span>

namespace stats {

struct Spread {
    double mean = 0;
    double stddev = 0;                // population standard deviation; exactly 0 for equal scores
    std::optional<double> variation;  // stddev / mean in percent; absent for a mean of 0
};

// Never overflows, even at +-1e308. Mean and stddev are finite, within the
// scores' range and their largest magnitude; all 0 without scores.
Spread spread(std::span<const double> data);

}  // namespace stats
