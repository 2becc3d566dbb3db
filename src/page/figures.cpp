#include "page/figures.h"

#include "stats/extremes.h"
#include "stats/rolling_mean.h"
#include "stats/scaling.h"
#include "stats/spread.h"

namespace page {

Stats summarize(std::span<const double> data) {
    Stats s;
    s.nums = data.size();
    if (data.empty()) return s;
    // The first of equal scores: ties take the first run.
    const stats::Extremes extremes = stats::first_extremes(data);
    s.min_index = extremes.lowest;
    s.max_index = extremes.highest;
    s.min = data[s.min_index];
    s.max = data[s.max_index];

    const stats::Spread spread = stats::spread(data);
    s.mean = spread.mean;
    s.stddev = spread.stddev;
    s.variation = spread.variation;
    // In halves, so that the difference can't overflow.
    s.change = stats::percent(data.back() / 2 - data.front() / 2, data.front() / 2);
    return s;
}

Figures figures_of(std::span<const double> data) {
    Figures f{summarize(data), stats::assess(data), {}};
    const stats::Stability& s = f.stability;
    if (s.rolling > 0 && s.low && s.high) f.rolling = stats::rolling_mean(data, s.rolling, *s.low, *s.high);
    return f;
}

}  // namespace page
