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

// What a series leaves beside its log: how long the runs took, the clock
// of every report line the log holds, in order, and how many of them each
// run wrote (both empty where the log could not be followed).
struct SeriesRecord {
    RunTimes times;
    std::vector<ScoreClock> score_clocks;
    std::vector<std::size_t> run_scores;
};

// Asks for the count, runs cmd0 once, then cmd for every further run.
SeriesRecord run_loop(const RunDescription& cmd0, const RunDescription& cmd);

// What to do when no run of a series could start: the benchmark is not in
// `folder`, where the program looked for it.
std::string no_run_started(const std::string& folder);

// One line that says so where the listing has more or fewer scores than
// the series made runs, or where a run wrote none or more than one, so
// that a listed score can't pass for another run's; empty where each run
// wrote one.
std::string score_count_note(const SeriesRecord& series, std::size_t scores);

}  // namespace runs
