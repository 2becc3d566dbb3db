// Time spent in the benchmark runs themselves, prompts not counted: the run
// loop measures it, the chart page shows it.
#pragma once

#include <cstddef>

namespace runs {

struct RunTimes {
    double total_seconds = 0;
    std::size_t timed_runs = 0;  // runs the total covers: those whose benchmark started
};

}  // namespace runs
