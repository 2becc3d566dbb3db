// Inside the platform layer only, Linux: the processes of a benchmark run,
// started tied to us, for posix/run.inc.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_base.h"

namespace platform::os {

// Starts `program` with `args` in a process group of its own, its stdout
// on `log`, the signal mask `mask`, holding the folder claim too, and
// ended by SIGKILL when we die, as a job object ends a run on Windows: so
// that nothing of a series that nobody watches any more writes on into the
// next one. Its pid, or 0 with `failure` set.
pid_t start_benchmark(const std::string& program, const std::vector<std::string>& args, int log, const sigset_t& mask,
                      std::optional<StartFailure>& failure);

// On a terminal the keyboard's signals reach the foreground process group,
// which the benchmark gets for its run, and not us. The sentinel, a process
// of ours in that group, takes them for us whatever the benchmark does with
// them: it ends with the number of the interrupt that came, of those in
// `interrupts`, as its exit status, or with 0 once SIGTERM tells it the run
// is over. It dies with us. Its pid, or 0 if it couldn't be started.
pid_t start_sentinel(pid_t group, const sigset_t& interrupts);
// The interrupt that a sentinel which ended with `status` took, or 0.
int sentinel_interrupt(int status);

}  // namespace platform::os
