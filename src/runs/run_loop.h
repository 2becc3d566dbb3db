// The benchmark run loop of run mode.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runs/run_description.h"
#include "runs/score_runs.h"

namespace runs {

// Runs one description. A log that can't be opened or a benchmark that
// can't be started is reported on stderr and the run is skipped (false);
// a first run that can't empty the log ends the program.
bool run_once(const RunDescription& description);

// Asks for the count, runs cmd0 once, then cmd for every further run in
// `folder`, the working directory. Where no run could start, says what to
// do on standard error, as the record does for the page.
SeriesRecord run_loop(const RunDescription& cmd0, const RunDescription& cmd, const std::string& folder);

// One line that says so where the listing has more or fewer scores than
// the series made runs, or where a run wrote none or more than one, so
// that a listed score can't pass for another run's; empty where each run
// wrote one.
std::string score_count_note(const SeriesRecord& series, std::size_t scores);

}  // namespace runs
