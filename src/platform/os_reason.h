// Inside the platform layer only. The reason for an errno value in the
// program's own language, for the POSIX calls' reports.
#pragma once

#include <string>

namespace platform {

// The Chinese wording of the errors the program meets; the C library's
// own wording for any other.
std::string os_reason(int error);

}  // namespace platform
