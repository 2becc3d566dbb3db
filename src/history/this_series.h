// This series as it is kept: its scores, each run's clock and the time the
// runs took where it was run here, the machine and when.
#pragma once

#include <optional>
#include <span>

#include "history/kept_series.h"
#include "runs/run_loop.h"

namespace history {

// `series`: what the run loop knew of it; absent for a prepared log.
KeptSeries this_series(std::span<const double> data, const std::optional<runs::SeriesRecord>& series);

}  // namespace history
