#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>

#include "platform/machine_info.h"

namespace platform {

MachineInfo machine_info() noexcept {
    MachineInfo info;
    info.cpu = cpu_brand();
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) info.processors = static_cast<unsigned>(online);
    struct utsname names {};
    if (::uname(&names) == 0) {
        try {
            info.os = std::string(names.sysname) + " " + names.release;
        } catch (...) {
            info.os.clear();
        }
    }
    return info;
}

std::optional<LocalTime> local_time() noexcept {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &tm) == nullptr) return std::nullopt;
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     static_cast<int>(tm.tm_gmtoff / 60)};
}

}  // namespace platform
