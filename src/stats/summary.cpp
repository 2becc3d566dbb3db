#include "stats/summary.h"

#include <span>

#include "stats/extremes.h"
#include "stats/spread.h"

namespace stats {

Summary summarize(std::span<const double> data) {
    Summary s;
    s.nums = data.size();
    if (data.empty()) return s;
    // The first of equal scores: ties take the first run.
    const Extremes extremes = first_extremes(data);
    s.min_index = extremes.lowest;
    s.max_index = extremes.highest;
    s.min = data[s.min_index];
    s.max = data[s.max_index];

    const Spread found = spread(data);
    s.mean = found.mean;
    s.stddev = found.stddev;
    s.variation = found.variation;
    return s;
}

}  // namespace stats
