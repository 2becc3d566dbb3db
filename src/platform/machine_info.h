// What the chart page says about where and when it was made, and when a
// file was written. Each value is
// left empty (or zero) where the OS doesn't give it; none of this fails or
// waits on anything.
#pragma once

#include <optional>
#include <string>

#include "text/date_time.h"

namespace platform {

struct MachineInfo {
    std::string cpu;          // the processor's brand string
    unsigned processors = 0;  // logical processors the OS runs
    std::string os;           // name and version
};
MachineInfo machine_info() noexcept;

using LocalTime = text::DateTime;
std::optional<LocalTime> local_time() noexcept;
// When the file at `path` was last written; none where the system doesn't
// say (no such file, say). Without the offset.
std::optional<LocalTime> modified_time(const std::string& path) noexcept;

}  // namespace platform
