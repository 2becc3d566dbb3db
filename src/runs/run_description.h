// How one benchmark run is started: which program, with what, and where its
// standard output goes.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "scan/result_log.h"

namespace runs {

// The benchmark that the runs start: named here alone.
inline constexpr const char* benchmark_file = "CINEBENCH Windows 64 Bit.exe";
inline constexpr const char* benchmark_option = "-cb_cpux";

struct RunDescription {
    std::string program;
    std::vector<std::string> arguments;
    std::string output;
    platform::OutputMode mode;
};

struct RunDescriptions {
    RunDescription cmd0;  // the first run: empties the log
    RunDescription cmd;   // every further run: appends to it
};

RunDescriptions build_run_descriptions();

}  // namespace runs
