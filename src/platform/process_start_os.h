// Inside the platform layer only: the OS calls that process_start.cpp
// stands on, one implementation each in process_start_posix.cpp and
// process_start_win32.cpp. They decide nothing and word nothing.
#pragma once

namespace platform::os {

// A closed pipe on stdout, or a file grown past the size limit, becomes a
// write error that we report, not a silent death by signal.
void report_failed_writes();
// Memory the program frees is kept for its own reuse.
void keep_freed_memory();

}  // namespace platform::os
