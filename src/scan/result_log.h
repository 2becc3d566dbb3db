// The log that the runs write and the score report reads, in the working
// folder: named here alone.
#pragma once

namespace scan {

inline constexpr const char* result_log = "pyR15.txt";

}  // namespace scan
