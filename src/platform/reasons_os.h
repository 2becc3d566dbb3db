// Inside the platform layer only: the OS's own text for a failure, which
// reasons.cpp words into reports. One implementation each in
// reasons_posix.cpp and reasons_win32.cpp, OS calls only.
#pragma once

#include <string>

#include "platform/os_base.h"

namespace platform::os {

// The OS's wording of the code (strerror, FormatMessage): nothing added,
// line ends trimmed; empty where it has none.
std::string system_text(unsigned long code);

}  // namespace platform::os
