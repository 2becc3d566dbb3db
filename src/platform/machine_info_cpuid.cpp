/*
 * Reads the processor's brand string from three CPUID leaves, 16 bytes each, and squeezes its
 * blanks; off x86, or on any failure, the result is empty.
 */
#include <array>
#include <cstring>

#include "platform/machine_info.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {

std::string cpu_brand() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    try {
        unsigned a = 0;
        unsigned b = 0;
        unsigned c = 0;
        unsigned d = 0;
        // Leaf 0x80000000 gives the highest extended leaf in `a`; the brand needs those up to
        // 0x80000004.
        if (__get_cpuid(0x80000000U, &a, &b, &c, &d) == 0 || a < 0x80000004U) return {};
        // One byte more than the 48 copied in: it stays zero and ends the string.
        std::array<char, 49> brand{};
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            __get_cpuid(0x80000002U + leaf, &a, &b, &c, &d);
            const std::array<unsigned, 4> regs = {a, b, c, d};
            std::memcpy(brand.data() + static_cast<std::size_t>(leaf) * 16, regs.data(), 16);
        }
        std::string s(brand.data());
        // Vendors pad the string with blanks, some at the front.
        const auto first = s.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        s = s.substr(first, s.find_last_not_of(' ') - first + 1);
        std::string squeezed;
        for (const char ch : s)
            if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += ch;
        return squeezed;
    } catch (...) {
        return {};
    }
#else
    return {};
#endif
}

}  // namespace platform
