// Inside the platform layer only: the OS calls that machine_info.cpp stands
// on, one implementation each in machine_info_posix.cpp and
// machine_info_win32.cpp. Each gives nothing (empty, zero) where the OS
// doesn't say, and never fails.
#pragma once

#include <optional>
#include <string>

#include "platform/machine_info.h"

namespace platform::os {

// Logical processors the OS runs.
unsigned processor_count() noexcept;

// The system's name and version as it gives them.
struct SystemName {
    std::string family;    // "Linux", "Windows"
    std::string version;   // its release or version number
    std::string marketed;  // the name it is sold under, where that differs ("Windows 11")
};
SystemName system_name();

std::optional<LocalTime> local_time() noexcept;

}  // namespace platform::os
