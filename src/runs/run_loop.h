// The benchmark run loop of run mode.
#pragma once

#include "runs/run_description.h"

namespace runs {

// Runs one description. A benchmark that can't be started, or a log that
// can't be opened for appending, is reported on stderr and the run is
// skipped; a log that can't be emptied for the first run is a Failure.
void run_once(const RunDescription& description);

// Asks for the count, runs cmd0 once, then cmd for every further run.
void run_loop(const RunDescription& cmd0, const RunDescription& cmd);

}  // namespace runs
