// Inside the platform layer only, Linux: a benchmark run's processes as
// /proc shows them, for posix/run.inc to end.
#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

namespace platform::os {

// Reaps every child that has ended; false if we have no children left.
bool reap_children();
// Our children right now (from /proc; none where it is missing).
std::vector<pid_t> our_children();

// A benchmark run's processes: its process group, and whatever of it left
// the group but, with us as child subreaper, became our child when its
// parent ended. Children we had before the run are not of it.
class RunTree {
public:
    explicit RunTree(std::vector<pid_t> earlier);
    void set_group(pid_t group) { group_ = group; }

    // Reaps what has ended; true if nothing of the run is left: we have no
    // child and the group is empty (looked at again after each reaping).
    bool gone();
    void signal(int sig);
    // The same to each of the run's processes that no signal() or
    // signal_new() with `sig` reached yet.
    void signal_new(int sig);

    struct Process;  // as /proc shows one

private:
    bool of_run(const Process& p) const;
    std::vector<pid_t> members(const std::vector<Process>& all) const;
    bool has_ended_member(const std::vector<Process>& all) const;

    std::vector<pid_t> earlier_;
    std::vector<std::pair<int, pid_t>> signalled_;  // signal and process
    pid_t group_ = 0;
};

}  // namespace platform::os
