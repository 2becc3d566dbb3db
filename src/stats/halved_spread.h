// The median of the scores and their median absolute deviation from it,
// both in halves of the scores, so that no difference of two overflows.
#pragma once

#include <span>
#include <vector>

namespace stats {

struct HalvedSpread {
    double median = 0;
    double mad = 0;
};

// By selection, for any scores. `deviations` is left holding what the
// deviation's median was taken of, in the order selection left it.
HalvedSpread halved_spread(std::span<const double> data, std::vector<double>& deviations);

}  // namespace stats
