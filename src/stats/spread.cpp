#include "stats/spread.h"

#include <algorithm>
#include <cmath>

#include "stats/extremes.h"
#include "stats/scaling.h"

namespace stats {

Spread spread(std::span<const double> data) {
    Spread s;
    if (data.empty()) return s;
    const Extremes extremes = first_extremes(data);
    const double lo = data[extremes.lowest];
    const double hi = data[extremes.highest];
    const double largest = std::max(std::fabs(lo), std::fabs(hi));
    const int shift = scale_shift(largest);
    const double factor = std::ldexp(1.0, -shift);
    // Two passes over the scores less the first one: equal scores give
    // differences of exactly 0, so a mean of exactly that score and a
    // spread of exactly 0, however their sum would round.
    const double first = data[0] * factor;
    const auto n = static_cast<double>(data.size());
    double offset = 0;
    for (const double v : data) offset += (v * factor - first) / n;
    double squares = 0;
    for (const double v : data) {
        const double d = v * factor - first - offset;
        squares += d * d / n;
    }
    const double mean = first + offset;
    const double deviation = std::sqrt(squares);
    // In exact arithmetic both lie within the data's range; rounding must
    // not push them out of it (or past the largest double).
    s.mean = std::clamp(std::ldexp(mean, shift), lo, hi);
    s.stddev = std::min(std::ldexp(deviation, shift), largest);
    s.variation = percent(deviation, mean);
    return s;
}

}  // namespace stats
