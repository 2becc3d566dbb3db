// Windows: processors, the true version and the local time. OS calls only.
#include <optional>
#include <string>

#include "platform/machine_info_os.h"
#include "platform/windows_api.h"

namespace platform::os {

unsigned processor_count() noexcept { return ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS); }

// GetVersionEx answers with the version the program's manifest claims to
// know; ntdll's RtlGetVersion tells the truth.
SystemName system_name() {
    using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return {};
    const FARPROC proc = ::GetProcAddress(ntdll, "RtlGetVersion");
    if (proc == nullptr) return {};
    // Through a plain function pointer type: the compiler's cast check allows that.
    const auto get = reinterpret_cast<RtlGetVersion>(reinterpret_cast<void (*)()>(proc));
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (get(&v) != 0) return {};
    SystemName name{"Windows",
                    std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
                        std::to_string(v.dwBuildNumber),
                    {}};
    // Windows 11 still calls itself 10.0, told apart by its build.
    if (v.dwMajorVersion == 10 && v.dwMinorVersion == 0)
        name.marketed = v.dwBuildNumber >= 22000 ? "Windows 11" : "Windows 10";
    return name;
}

std::optional<LocalTime> local_time() noexcept {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    LocalTime out{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, std::nullopt};
    TIME_ZONE_INFORMATION zone{};
    const DWORD which = ::GetTimeZoneInformation(&zone);
    if (which != TIME_ZONE_ID_INVALID) {
        LONG bias = zone.Bias;
        if (which == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
        if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
        out.utc_offset = static_cast<int>(-bias);
    }
    return out;
}

}  // namespace platform::os
