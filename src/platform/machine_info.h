// What the chart page says about where and when it was made. Each value is
// left empty (or zero) where the OS doesn't give it; none of this fails or
// waits on anything.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct MachineInfo {
    std::string cpu;          // the processor's brand string
    unsigned processors = 0;  // logical processors the OS runs
    std::string os;           // name and version
};
MachineInfo machine_info() noexcept;

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 ... 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    std::optional<int> utc_offset;  // minutes east of UTC
};
std::optional<LocalTime> local_time() noexcept;

}  // namespace platform
