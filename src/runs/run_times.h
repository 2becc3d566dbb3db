// What the run loop knows of the series once it is over: the runs it made
// and the time spent in the benchmark runs themselves, prompts not counted.
// The run loop measures it, the chart page shows the time.
#pragma once

#include <cstddef>

namespace runs {

struct RunTimes {
    double total_seconds = 0;
    std::size_t timed_runs = 0;  // runs the total covers: those whose benchmark started
    std::size_t runs = 0;        // runs made, started or skipped
};

}  // namespace runs
