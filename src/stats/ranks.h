// The scores of given rank from either end of a series.
#pragma once

#include <cstddef>
#include <span>

namespace stats {

struct Ranked {
    double low = 0;   // the k-th lowest score
    double high = 0;  // the k-th highest score
};

// Of the scores within [low, high]; k from 1 to their count.
Ranked kth_from_ends(std::span<const double> data, double low, double high, std::size_t k);

}  // namespace stats
