// What the chart page says about the machine, written once over the
// system's calls; the processor's name comes from the processor itself.
#include "platform/machine_info.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform::os {

// The system's name and version as it gives them.
struct SystemName {
    std::string family;    // "Linux", "Windows"
    std::string version;   // its release or version number
    std::string marketed;  // the name it is sold under, where that differs ("Windows 11")
};

}  // namespace platform::os

// processor_count(), system_name() and local_time(): nothing (empty, zero)
// where the system doesn't say, and never a failure.
#include "machine_info.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

// Vendors pad the string with blanks, some at the front.
std::string squeezed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::string trimmed = s.substr(first, s.find_last_not_of(' ') - first + 1);
    std::string out;
    for (const char ch : trimmed)
        if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
    return out;
}

// The brand string from CPUID, trimmed; empty off x86.
std::string cpu_brand() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(0x80000000U, &a, &b, &c, &d) == 0 || a < 0x80000004U) return {};
    std::array<char, 49> brand{};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002U + leaf, &a, &b, &c, &d);
        const std::array<unsigned, 4> regs = {a, b, c, d};
        std::memcpy(brand.data() + static_cast<std::size_t>(leaf) * 16, regs.data(), 16);
    }
    return squeezed(brand.data());
#else
    return {};
#endif
}

// A name that can't be had (no memory for it) is left empty.
template <class Name>
std::string or_nothing(Name name) noexcept {
    try {
        return name();
    } catch (...) {
        return {};
    }
}

std::string system_words(const os::SystemName& name) {
    if (name.family.empty()) return {};
    if (name.marketed.empty()) return name.family + " " + name.version;
    return name.marketed + "（" + name.version + "）";
}

}  // namespace

MachineInfo machine_info() noexcept {
    MachineInfo info;
    info.cpu = or_nothing(cpu_brand);
    info.processors = os::processor_count();
    info.os = or_nothing([] { return system_words(os::system_name()); });
    return info;
}

std::optional<LocalTime> local_time() noexcept { return os::local_time(); }

std::optional<LocalTime> modified_time(const std::string& path) noexcept { return os::modified_time(path); }

}  // namespace platform
