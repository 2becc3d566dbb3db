// A process that the stand-in leaves running when it ends, one per platform.
#pragma once

#include <string>

namespace fake {

// How the process left behind comes about.
enum class Leaving {
    in_group,   // our child, in our process group
    own_group,  // our child, in a session of its own (where there are groups)
    orphaned,   // the child of a child that ends at once, in a session of its own
    detached,   // as own_group, and closing all it inherited but stdout, as daemons do
};

// Starts a process that outlives us and, after `delay_ms`, writes `text` as
// a line on our stdout; with `deaf` it ignores interrupts.
void leave_behind(int delay_ms, const std::string& text, Leaving how, bool deaf);

// The left-behind process's own entry, for platforms where it is a new
// program run rather than a fork: true if argv asked for it (then it has run).
bool run_left_behind(int argc, char** argv);

}  // namespace fake
