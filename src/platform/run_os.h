// Inside the platform layer only: the OS calls that run.cpp stands on, one
// implementation each in run_posix.cpp and run_win32.cpp. They decide
// nothing and word nothing.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_base.h"

namespace platform::os {

// Once at start: what a run leaves running can be found and ended, and the
// benchmark's end can be waited for.
void take_charge_of_children();

// The log for appending only, so that a process left behind by a run can
// only add lines, never overwrite; never through a link. Not blocking on a
// FIFO that nobody reads; see finish_log.
File open_log(const std::string& path, bool truncate, Error& error);
// Readies a log that kind_of has accepted for the benchmark: blocking
// again, inheritable, and for the first run emptied, where it can be as a
// new file under `path` (what a process of an earlier series still holds
// open is then the old one). May replace `file`.
Error finish_log(File& file, const std::string& path, bool truncate);

// The run in progress: the benchmark and all it starts.
struct Run;
struct RunEnd {
    void operator()(Run* run) const noexcept;  // hands the terminal back, if it had it
};
using RunPtr = std::unique_ptr<Run, RunEnd>;

// Starts `program` with `args`, its stdout going to `log` (named
// `log_path` for an interrupt's report), everything else being ours.
RunPtr start_run(const std::string& program, const std::vector<std::string>& args, File log,
                 const std::string& log_path, std::optional<StartFailure>& failure);
// Waits for the benchmark itself to end; the interrupt that ended the wait
// (or that ended the benchmark at the terminal), or 0.
int wait_benchmark(Run& run);
// Whether anything of the run is still running.
bool run_left_something(Run& run);
// Asks what is left of the run to end, with `interrupt` if it was one;
// then only what has come since, once.
void ask_to_end(Run& run, int interrupt);
void ask_new_to_end(Run& run, int interrupt);
void force_end(Run& run);
// Waits up to `step`; an interrupt that came meanwhile, or 0.
int pause(Run& run, std::chrono::milliseconds step);

}  // namespace platform::os
