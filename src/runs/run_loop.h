// The benchmark run loop of run mode.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runs/run_description.h"
#include "runs/run_times.h"
#include "runs/score_clocks.h"

namespace runs {

// Runs one description. A log that can't be opened or a benchmark that
// can't be started is reported on stderr and the run is skipped (false);
// a first run that can't empty the log ends the program.
bool run_once(const RunDescription& description);

// What a series leaves beside its log: how long the runs took, and the
// clock of every report line the log holds, in order (empty where the log
// could not be followed).
struct SeriesRecord {
    RunTimes times;
    std::vector<ScoreClock> score_clocks;
};

// Asks for the count, runs cmd0 once, then cmd for every further run.
SeriesRecord run_loop(const RunDescription& cmd0, const RunDescription& cmd);

// What to do when no run of a series could start: the benchmark is not in
// `folder`, where the program looked for it.
std::string no_run_started(const std::string& folder);

// Says so on standard error, in one line, where the series' log gave fewer
// scores than it made runs: a run skipped or one without a report line
// would otherwise pass unnoticed.
void note_missing_scores(const RunTimes& series, std::size_t scores);

}  // namespace runs
