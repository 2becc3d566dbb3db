/*
 * Halves the scores into the caller's buffer, selects their median, then refills that buffer with
 * the distances from it and selects again.
 */
#include "stats/halved_spread.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace stats {
namespace {

// The median of `v` (reordered); the middle two are averaged in halves.
double median_of(std::vector<double>& v) {
    const std::size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2 != 0) return upper;
    // Selection leaves the mid smallest values in front, unordered, so their maximum is the other
    // middle one: 1, 3, 5, 9 gives 3 / 2 + 5 / 2 = 4.
    const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
    return lower / 2 + upper / 2;
}

}  // namespace

HalvedSpread halved_spread(std::span<const double> data, std::vector<double>& deviations) {
    deviations.resize(data.size());
    std::transform(data.begin(), data.end(), deviations.begin(), [](double v) { return v / 2; });
    const double m = median_of(deviations);
    std::transform(data.begin(), data.end(), deviations.begin(), [m](double v) { return std::fabs(v / 2 - m); });
    return {m, median_of(deviations)};
}

}  // namespace stats
