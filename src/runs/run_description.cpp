#include "runs/run_description.h"

namespace runs {

RunDescriptions build_run_descriptions(const std::string& working_directory) {
    RunDescription cmd0{
        platform::join_path(working_directory, benchmark_file),
        {benchmark_option},
        // By name: the score report opens it so too, and a name relative to
        // the folder works however long or renamed the folder's path.
        result_log,
        platform::OutputMode::truncate,
    };
    RunDescription cmd = cmd0;
    cmd.mode = platform::OutputMode::append;
    return {cmd0, cmd};
}

}  // namespace runs
