// Every figure the page shows, worked out once from the scores.
#pragma once

#include <span>
#include <vector>

#include "stats/stability.h"
#include "stats/summary.h"

namespace page {

struct Figures {
    stats::Summary stats;
    stats::Stability stability;
    // The rolling mean at every run (NaN where its window holds no run
    // within the fences); empty where none is drawn.
    std::vector<double> rolling;
};

Figures figures_of(std::span<const double> data);

}  // namespace page
