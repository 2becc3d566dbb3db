// Inside the platform layer only: the OS calls that process_start.cpp
// stands on, one implementation each in process_start_posix.cpp and
// process_start_win32.cpp. They decide nothing and word nothing.
#pragma once

namespace platform::os {

// Standard streams that whoever started us left closed are opened on the
// null device, before anything else is opened, so that no file of ours
// takes their place: a closed stdin then reads as the end of input, and a
// closed stdout or stderr, opened for reading, still fails every write.
void open_closed_standard_streams();

// A closed pipe on stdout, or a file grown past the size limit, becomes a
// write error that we report, not a silent death by signal.
void report_failed_writes();

}  // namespace platform::os
