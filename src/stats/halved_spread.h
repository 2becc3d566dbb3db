// The median of the scores and their median absolute deviation from it,
// both in halves of the scores, so that no difference of two overflows.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace stats {

struct HalvedSpread {
    double median = 0;
    double mad = 0;
};

// By selection, for any scores. `deviations` is left holding what the
// deviation's median was taken of, in the order selection left it.
HalvedSpread halved_spread_by_selection(std::span<const double> data, std::vector<double>& deviations);

// The same numbers by counting, in a few passes with no sorting; only for
// whole scores in a range narrow enough to count over (which is what a
// benchmark gives), none otherwise or without scores.
std::optional<HalvedSpread> halved_spread_by_counting(std::span<const double> data);

}  // namespace stats
