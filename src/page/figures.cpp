/*
 * Works out summary and stability first, since the rolling mean needs the window and both fences
 * from the latter.
 */
#include "page/figures.h"

#include "stats/rolling_mean.h"

namespace page {

Figures figures_of(std::span<const double> data) {
    Figures f{stats::summarize(data), stats::assess(data), {}};
    const stats::Stability& s = f.stability;
    if (s.rolling > 0 && s.low && s.high) f.rolling = stats::rolling_mean(data, s.rolling, *s.low, *s.high);
    return f;
}

}  // namespace page
