// A process that the stand-in leaves running when it ends, one per platform.
#pragma once

#include <string>

namespace fake {

// Starts a process that outlives us and, after `delay_ms`, writes `text` as
// a line on our stdout. With `own_group` it leaves our process group first
// (where there are groups); with `deaf` it ignores interrupts.
void leave_behind(int delay_ms, const std::string& text, bool own_group, bool deaf);

// The left-behind process's own entry, for platforms where it is a new
// program run rather than a fork: true if argv asked for it (then it has run).
bool run_left_behind(int argc, char** argv);

}  // namespace fake
