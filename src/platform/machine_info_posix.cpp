// Linux: processors online, uname and the local time. OS calls only.
#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/machine_info_os.h"

namespace platform::os {

unsigned processor_count() noexcept {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which becomes 0, the header's value for unknown.
    return online > 0 ? static_cast<unsigned>(online) : 0;
}

SystemName system_name() {
    struct utsname names {};
    if (::uname(&names) != 0) return {};
    // With `marketed` empty, system_words() joins family and version with a blank.
    return {names.sysname, names.release, {}};
}

std::optional<LocalTime> local_time() noexcept {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &tm) == nullptr) return std::nullopt;
    // tm counts years from 1900 and months from 0; its offset is in seconds, so 19800 becomes 330
    // minutes.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     static_cast<int>(tm.tm_gmtoff / 60)};
}

}  // namespace platform::os
