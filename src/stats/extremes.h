// The first lowest and the first highest score of a series, as
// std::min_element and std::max_element find them, in one pass that keeps
// both scores at hand: those read the score they hold back from memory at
// every step, a chain of loads from one score to the next that made them
// several times slower over a long series.
#pragma once

#include <cstddef>
#include <span>

namespace stats {

struct Extremes {
    std::size_t lowest = 0;   // index of the first lowest score
    std::size_t highest = 0;  // index of the first highest score
};

// Both 0 for an empty series.
inline Extremes first_extremes(std::span<const double> data) {
    Extremes at;
    if (data.empty()) return at;
    double lo = data[0];
    double hi = data[0];
    for (std::size_t i = 1; i < data.size(); ++i) {
        const double v = data[i];
        if (v < lo) {
            lo = v;
            at.lowest = i;
        }
        if (v > hi) {
            hi = v;
            at.highest = i;
        }
    }
    return at;
}

}  // namespace stats
