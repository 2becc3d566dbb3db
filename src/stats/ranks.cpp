/*
 * Copies the scores in range, leaving the caller's series in order, and selects by rank without a
 * full sort.
 */
#include "stats/ranks.h"

#include <algorithm>
#include <vector>

namespace stats {

Ranked kth_from_ends(std::span<const double> data, double low, double high, std::size_t k) {
    std::vector<double> kept;
    for (const double v : data)
        if (v >= low && v <= high) kept.push_back(v);
    // k counts from 1: with 40 scores kept, k = 2 gives indices 1 and 38.
    const auto at_low = kept.begin() + static_cast<std::ptrdiff_t>(k - 1);
    const auto at_high = kept.end() - static_cast<std::ptrdiff_t>(k);
    std::nth_element(kept.begin(), at_low, kept.end());
    const double low_score = *at_low;
    // What lies above the k-th lowest holds the k-th highest.
    std::nth_element(std::min(at_low, at_high), at_high, kept.end());
    return {low_score, *at_high};
}

}  // namespace stats
