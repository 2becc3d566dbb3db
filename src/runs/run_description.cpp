#include "runs/run_description.h"

namespace runs {

RunDescriptions build_run_descriptions() {
    // Both by their names in the working folder, as the score report opens
    // the log: a name relative to the folder works however long its path,
    // and still names the same files after the folder is renamed.
    RunDescription cmd0{
        benchmark_file,
        {benchmark_option},
        scan::result_log,
        platform::OutputMode::truncate,
    };
    RunDescription cmd = cmd0;
    cmd.mode = platform::OutputMode::append;
    return {cmd0, cmd};
}

}  // namespace runs
